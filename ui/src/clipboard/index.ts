export { insertAtSelection, type SelectableField } from "./insertAtSelection";
