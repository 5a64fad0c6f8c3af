export { FileHashPage } from "./FileHashPage";
