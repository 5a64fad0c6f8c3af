import { useEffect, useState } from "react";
import { useLatest } from "../../hooks";
import { nextEstimate, RATE_SAMPLE_MS, startEstimate, type RateEstimate } from "./rateEstimate";

/**
 * The rate estimate of a job whose byte count is `bytes`: begun when the component appears, and measured on the
 * page's clock every `RATE_SAMPLE_MS` while it is shown.
 */
export function useRateEstimate(bytes: number): RateEstimate {
  const latestBytes = useLatest(bytes);
  const [estimate, setEstimate] = useState(() => startEstimate(performance.now(), bytes));
  useEffect(() => {
    const timer = setInterval(() => {
      setEstimate((previous) => nextEstimate(previous, performance.now(), latestBytes.current));
    }, RATE_SAMPLE_MS);
    return () => clearInterval(timer);
  }, [latestBytes]);
  return estimate;
}
