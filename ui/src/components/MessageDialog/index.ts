export { MessageDialog, TextDialog, type MessageDialogProps, type TextDialogProps } from "./MessageDialog";
