import { useEffect, useEffectEvent } from "react";
import { useNavigate } from "react-router";
import { useChecksumActions } from "../../checksums";
import { subscribeOpenRequests, takeOpenRequest } from "../../commands/client";
import { coreTextOf, shownCoreText } from "../../commands/coreText";
import { useHashActions } from "../../hash";
import { loadMessages, type Messages } from "../../i18n";
import { ROUTES } from "../../navigation";
import { useLocale } from "../../settings";

function ignoreFailure(): void {
  // Without the shell's answer the page simply stays as it is.
}

/**
 * Shows what the program was started to show (`tarnwick FILE`, `tarnwick --text`), when the page starts and each time
 * a later start of the program hands it over: a file goes to the File page as if picked there (a file that cannot be
 * opened with its error at once, in the user's language), a checksum list to the Checksums page's Verify tab, a folder to its Create tab as
 * if chosen there, a page is shown. Nothing is calculated or created before the user asks.
 */
export function OpenRequests(): null {
  const navigate = useNavigate();
  const { setFilePath, setFileError } = useHashActions();
  const { openList, setTab, setCreatePaths } = useChecksumActions();
  const { locale, t } = useLocale();

  const take = useEffectEvent(() => {
    // The table of the chosen language, which may not have loaded yet when the program starts.
    const messages: Promise<Messages> = loadMessages(locale).catch(() => t);
    takeOpenRequest().then(async (request) => {
      if (request === null) return;
      const { page, tab, path } = request;
      const error = coreTextOf(request, "error");
      // Said in the language of the moment it arrives, as the File page's other errors are.
      const shownError = error === null ? null : shownCoreText(await messages, error);
      if (page === "checksums") {
        if (tab === "create") {
          if (path !== undefined) setCreatePaths([path]);
          setTab("create");
        } else if (path !== undefined) {
          openList(path);
        }
        void navigate(ROUTES.checksums);
      } else if (page === "text") {
        void navigate(ROUTES.text);
      } else {
        if (path !== undefined) {
          setFilePath(path);
          if (shownError !== null) setFileError(shownError, path);
        }
        void navigate(ROUTES.file);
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
