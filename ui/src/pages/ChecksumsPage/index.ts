export { ChecksumsPage } from "./ChecksumsPage";
