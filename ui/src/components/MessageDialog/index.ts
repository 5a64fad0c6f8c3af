export { MessageDialog, TextDialog, type MessageDialogProps } from "./MessageDialog";
