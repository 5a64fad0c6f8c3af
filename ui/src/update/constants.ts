/** The running version assumed when the application cannot tell its own. */
export const FALLBACK_VERSION = "3.0.0";

/** How long a check waits for the release server before giving up. */
export const UPDATE_TIMEOUT_MS = 10_000;

/** This product's version document on the release server; both parts are fixed when the UI is built. */
export const UPDATE_ENDPOINT = `${import.meta.env.VITE_RELEASE_ORIGIN}/api/v1/version/${import.meta.env.VITE_PRODUCT_UUID}`;
