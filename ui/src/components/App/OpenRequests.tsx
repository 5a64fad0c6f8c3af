import { useEffect, useEffectEvent } from "react";
import { useNavigate } from "react-router";
import { CHECKSUMS_ROUTE, useChecksumActions } from "../../checksums";
import { subscribeOpenRequests, takeOpenRequest } from "../../commands/client";
import { useHashActions } from "../../hash";

function ignoreFailure(): void {
  // Without the shell's answer the page simply stays as it is.
}

/**
 * Shows what the program was started to show (`tarnwick FILE`, `tarnwick --text`), when the page starts and each time
 * a later start of the program hands it over: a file goes to the File page as if picked there, a checksum list to the
 * Checksums page's Verify tab, a page is shown. Nothing is calculated before the user asks.
 */
export function OpenRequests(): null {
  const navigate = useNavigate();
  const { setFilePath } = useHashActions();
  const { openList } = useChecksumActions();

  const take = useEffectEvent(() => {
    takeOpenRequest().then((request) => {
      if (request === null) return;
      if (request.page === "checksums") {
        if (request.path !== undefined) openList(request.path);
        void navigate(CHECKSUMS_ROUTE);
      } else if (request.page === "text") {
        void navigate("/text");
      } else {
        if (request.path !== undefined) setFilePath(request.path);
        void navigate("/file");
      }
    }, ignoreFailure);
  });

  useEffect(() => {
    let active = true;
    let stop: (() => void) | null = null;
    take();
    subscribeOpenRequests(() => {
      if (active) take();
    }).then((remove) => {
      if (active) stop = remove;
      else remove();
    }, ignoreFailure);
    return () => {
      active = false;
      stop?.();
    };
  }, []);

  return null;
}
