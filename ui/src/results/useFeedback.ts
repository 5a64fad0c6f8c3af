import { useCallback, useEffect, useRef, useState } from "react";

/** How long a control shows that its action succeeded. */
export const FEEDBACK_MS = 1500;

export interface Feedback<T> {
  /** True while success was earned for the subject the control shows now, and its time has not run out. */
  active: boolean;
  /** Starts the success time for `subject`, or starts it again from the beginning. */
  start(subject: T): void;
  /** Ends the success feedback at once. */
  stop(): void;
}

/**
 * Success feedback of one control, tied to what the control shows (`subject`): it is remembered with the subject it
 * was earned for and shows only while the control still shows that very subject, so a new result list ends the
 * feedback of Copy all or Export at once. A control whose feedback outlives changes of what it shows passes a constant
 * such as null. The timer goes with the control.
 */
export function useFeedback<T>(subject: T): Feedback<T> {
  const [earned, setEarned] = useState<{ subject: T } | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const clearTimer = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  }, []);

  useEffect(() => clearTimer, [clearTimer]);

  const start = useCallback(
    (earnedFor: T) => {
      clearTimer();
      // A fresh record each time, so a second success for the same subject still counts as new.
      setEarned({ subject: earnedFor });
      timer.current = setTimeout(() => {
        timer.current = null;
        setEarned(null);
      }, FEEDBACK_MS);
    },
    [clearTimer],
  );

  const stop = useCallback(() => {
    clearTimer();
    setEarned(null);
  }, [clearTimer]);

  return { active: earned !== null && earned.subject === subject, start, stop };
}
