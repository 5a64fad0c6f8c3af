export { App } from "./App";
export { AppStores } from "./AppStores";
