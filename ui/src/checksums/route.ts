/** The route of the Checksums page; a file dropped on the window while it is shown is opened as a list. */
export const CHECKSUMS_ROUTE = "/checksums";
