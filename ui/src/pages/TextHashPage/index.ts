export { TextHashPage } from "./TextHashPage";
