export { ARRIVAL_TARGET, MAIN_REGION_ID, PageArrivalProvider, usePageArrivalFocus } from "./PageArrival";
