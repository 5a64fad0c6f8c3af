import { Button, Card, Center, Stack, Text, Title } from "@mantine/core";
import { Component, type ReactNode } from "react";
import { errorText } from "../../commands/errorText";
import { ENGLISH_MESSAGES } from "../../i18n/messages";

export interface ErrorGuardProps {
  children: ReactNode;
  /**
   * Heading of the error screen.
   * @default the English `errorTitle`
   */
  title?: string;
  /**
   * Label of the button that reloads the page.
   * @default the English `reload`
   */
  buttonLabel?: string;
}

interface ErrorGuardState {
  failed: boolean;
  failure: unknown;
}

/**
 * Replaces everything below it with an error screen when drawing fails: a page script that cannot be fetched, a
 * view read outside its provider, any fault while rendering. Event handlers and background work report their own
 * failures and never reach it.
 */
export class ErrorGuard extends Component<ErrorGuardProps, ErrorGuardState> {
  state: ErrorGuardState = { failed: false, failure: null };

  static getDerivedStateFromError(failure: unknown): ErrorGuardState {
    return { failed: true, failure };
  }

  private reload = () => {
    this.setState({ failed: false, failure: null });
    window.location.reload();
  };

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <Center mih="100vh" p="md">
        <Card withBorder maw={480} w="100%" padding="lg">
          <Stack gap="md">
            <Title order={4}>{this.props.title ?? ENGLISH_MESSAGES.errorTitle}</Title>
            <Text size="sm" c="dimmed" role="alert" style={{ wordBreak: "break-all" }}>
              {errorText(this.state.failure)}
            </Text>
            <Button onClick={this.reload}>{this.props.buttonLabel ?? ENGLISH_MESSAGES.reload}</Button>
          </Stack>
        </Card>
      </Center>
    );
  }
}
