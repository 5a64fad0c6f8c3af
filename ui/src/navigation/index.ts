export { MAIN_REGION_ID, PageArrivalProvider, usePageArrivalFocus } from "./PageArrival";
