import { vi } from "vitest";
import {
  APPEARANCE_EVENT_TYPE,
  BRIDGE_GLOBAL,
  CALL_FAILURE_NAME,
  OPEN_EVENT_TYPE,
  type BridgeChannel,
  type CallFailure,
  type DragDropEvent,
  type DragDropEventType,
  type DragDropListener,
  type OsFacts,
  type TarnwickBridge,
} from "../commands/bridge";

type Responder = (args: Record<string, unknown> | undefined) => unknown;

/** A stand-in for the shell's bridge object with the same shape, plus handles for the test to drive it. */
export interface FakeBridge extends TarnwickBridge {
  invoke: ReturnType<typeof vi.fn<TarnwickBridge["invoke"]>>;
  os: OsFacts;
  /** Sets how a command answers; unhandled commands are refused as the shell refuses unknown names. */
  respond(command: string, responder: Responder): void;
  /** Sets the session's language that the shell's OS facts tell (null: none of the page's). */
  setSessionLocale(locale: string | null): void;
  /** Delivers a drag-and-drop event to the listeners of its type. */
  emit(event: DragDropEvent & { type: DragDropEventType }): void;
  /** Delivers the open event, which says an open request is waiting. */
  emitOpen(): void;
  /** Delivers the appearance event with the desktop's new look (any payload, as the shell could send). */
  emitAppearance(appearance: unknown): void;
  /** Listeners of `type`, or of every type. */
  listenerCount(type?: string): number;
  /** The channel passed as `onProgress` by the n-th `calculate_file_hash` call (0-based). */
  progressChannel(call: number): BridgeChannel;
  /** The channel passed as `onProgress` by the n-th call (0-based) of `command`. */
  channelOf(command: string, call?: number): BridgeChannel;
  /** The arguments of every call of `command`, in call order. */
  callsOf(command: string): (Record<string, unknown> | undefined)[];
}

export function installFakeBridge(): FakeBridge {
  const responders = new Map<string, Responder>();
  const listeners = new Map<string, Set<DragDropListener>>();
  const invoke = vi.fn<TarnwickBridge["invoke"]>(async (command, args) => {
    const responder = responders.get(command);
    if (!responder) throw `Command ${command} not found`;
    return responder(args);
  });
  const fake: FakeBridge = {
    invoke,
    os: { platform: "linux", arch: "x86_64", family: "unix", eol: "\n", locale: null },
    listen(type: string, listener: DragDropListener) {
      if (!listeners.has(type)) listeners.set(type, new Set());
      listeners.get(type)?.add(listener);
    },
    unlisten(type: string, listener: DragDropListener) {
      listeners.get(type)?.delete(listener);
    },
    respond(command, responder) {
      responders.set(command, responder);
    },
    setSessionLocale(locale) {
      fake.os = { ...fake.os, locale };
    },
    emit(event) {
      for (const listener of listeners.get(event.type) ?? []) listener(event);
    },
    emitOpen() {
      for (const listener of listeners.get(OPEN_EVENT_TYPE) ?? []) listener({ type: OPEN_EVENT_TYPE });
    },
    emitAppearance(appearance) {
      for (const listener of listeners.get(APPEARANCE_EVENT_TYPE) ?? []) listener(appearance as DragDropEvent);
    },
    listenerCount(type) {
      if (type !== undefined) return listeners.get(type)?.size ?? 0;
      return [...listeners.values()].reduce((sum, set) => sum + set.size, 0);
    },
    progressChannel(call) {
      return fake.channelOf("calculate_file_hash", call);
    },
    channelOf(command, call = 0) {
      const channel = fake.callsOf(command)[call]?.onProgress;
      if (channel === undefined) throw new Error(`No call ${call} of ${command} with a progress channel`);
      return channel as BridgeChannel;
    },
    callsOf(command) {
      return invoke.mock.calls.filter(([name]) => name === command).map(([, args]) => args);
    },
  };
  window[BRIDGE_GLOBAL] = fake;
  return fake;
}

export function removeBridge(): void {
  delete window[BRIDGE_GLOBAL];
}

/**
 * A failure as the shell's bridge rejects with it: an Error named CallFailure whose message is the English text, with
 * the code and values of an engine error when `code` is given.
 */
export function callFailure(message: string, code?: string, params?: Record<string, string>): CallFailure {
  const failure = new Error(message) as Error & { code?: string; params?: Record<string, string> };
  failure.name = CALL_FAILURE_NAME;
  failure.toString = () => message;
  if (code !== undefined) {
    failure.code = code;
    failure.params = params ?? {};
  }
  return failure as CallFailure;
}

/** A promise whose settling the test controls. */
export function deferred<T = unknown>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
