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
 * a later start of the program hands it over: a file goes to the File page as if picked there (a file that cannot be
 * opened with its error at once), a checksum list to the Checksums page's Verify tab, a folder to its Create tab as
 * if chosen there, a page is shown. Nothing is calculated or created before the user asks.
 */
export function OpenRequests(): null {
  const navigate = useNavigate();
  const { setFilePath, setFileError } = useHashActions();
  const { openList, setTab, setCreatePaths } = useChecksumActions();

  const take = useEffectEvent(() => {
    takeOpenRequest().then((request) => {
      if (request === null) return;
      const { page, tab, path, error } = request;
      if (page === "checksums") {
        if (tab === "create") {
          if (path !== undefined) setCreatePaths([path]);
          setTab("create");
        } else if (path !== undefined) {
          openList(path);
        }
        void navigate(CHECKSUMS_ROUTE);
      } else if (page === "text") {
        void navigate("/text");
      } else {
        if (path !== undefined) {
          setFilePath(path);
          if (error !== undefined) setFileError(error, path);
        }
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
