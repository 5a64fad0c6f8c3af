export { HashPageLayout, type HashPageLayoutProps } from "./HashPageLayout";
