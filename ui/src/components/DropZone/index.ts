export { DropZone, type DropZoneProps, type PageDrop } from "./DropZone";
