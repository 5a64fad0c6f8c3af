export { ARRIVAL_TARGET, MAIN_REGION_ID, PageArrivalProvider, usePageArrivalFocus } from "./PageArrival";
export { ROUTES, showsRoute, START_ROUTE, type PagePath } from "./routes";
