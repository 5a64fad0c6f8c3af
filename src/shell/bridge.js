// The shell's page script, injected into the top frame before any of the page's own scripts.
// It defines window.__TARNWICK__, the page's only way into the shell:
//   invoke(command, args)  -> Promise of the JSON result; rejects with a CallFailure: an Error
//                             whose message is the error text, unchanged, and which carries the
//                             code and params of an engine error (docs/commands.md); String() of
//                             it is the text alone
//   listen(event, handler) -> function that removes the handler; events: enter, over, drop, leave
//                             (drags over the window), open (something to take with
//                             "shell:take_open_request") and appearance (the desktop's look has
//                             changed: the answer of "shell:desktop_appearance")
//   unlisten(event, handler) removes it too
//   os                     -> { platform, arch, family, eol, locale } where locale is the session's
//                             language when it is one of the page's, else null
// A channel (an object with an id and an onmessage function) may be passed as an argument
// value; its messages reach onmessage in order until the call ends.
//
// A long string argument (a large text to hash) does not travel inside the JSON request: the
// web view handles one big message far more slowly per byte than several small ones, and the
// shell would have to parse it back out of JSON. It goes ahead of the call as a parcel of
// pieces, [parcel, index, text], each at most PIECE_LENGTH code units and never splitting a
// surrogate pair; the request names it as {"__parcel": parcel, "pieces": count}, and follows its
// pieces at once, without waiting for their answers, so that calls reach the shell in the order
// of invoke(). A string with a lone surrogate has no UTF-8 form and keeps to the JSON request,
// which the shell refuses as before.
(() => {
  "use strict";
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tarnwick;
  if (!handler || window.__TARNWICK__) return;

  const channels = new Map(); // page channel number -> channel object
  let nextChannel = 1;
  let nextParcel = 1;
  const LONG_STRING = 1 << 16; // code units; shorter strings cost next to nothing as JSON
  const PIECE_LENGTH = 1 << 20; // code units; measured fastest between 256 Ki and 2 Mi
  const listeners = {
    enter: new Set(), over: new Set(), drop: new Set(), leave: new Set(), open: new Set(), appearance: new Set(),
  };

  const isChannel = (value) =>
    value !== null && typeof value === "object" && "id" in value && typeof value.onmessage === "function";

  const travelsInPieces = (value) =>
    typeof value === "string" && value.length > LONG_STRING && typeof value.isWellFormed === "function" &&
    value.isWellFormed();

  // Posts every piece at once, counting them in the reference; returns the promises of their
  // answers.
  function sendParcel(reference, text) {
    const posts = [];
    for (let start = 0; start < text.length; ) {
      let end = Math.min(start + PIECE_LENGTH, text.length);
      const last = text.charCodeAt(end - 1);
      if (end < text.length && last >= 0xd800 && last <= 0xdbff) end -= 1; // keep the pair together
      posts.push(handler.postMessage([reference.__parcel, reference.pieces++, text.slice(start, end)]));
      start = end;
    }
    return posts;
  }

  // The session's language when it is one of the page's locales (shell/session_language.h): the
  // shell writes it in place of the null below before it injects this script.
  const SESSION_LOCALE = /* session locale */ null;

  // How a call fails. The shell's answer is the failure as JSON ({message, code?, params?}); a text
  // that is not such JSON is the failure's text as it stands.
  class CallFailure extends Error {
    constructor(message, code, params) {
      super(message);
      this.name = "CallFailure";
      if (code !== undefined) {
        this.code = code;
        this.params = Object.freeze(params);
      }
    }

    toString() {
      return this.message;
    }
  }

  function failureOf(error) {
    const text = error instanceof Error ? error.message : String(error);
    let answer;
    try {
      answer = JSON.parse(text);
    } catch {
      return new CallFailure(text);
    }
    if (answer === null || typeof answer !== "object" || typeof answer.message !== "string") {
      return new CallFailure(text);
    }
    const { message, code, params } = answer;
    const valid =
      typeof code === "string" && params !== null && typeof params === "object" &&
      Object.values(params).every((value) => typeof value === "string");
    return valid ? new CallFailure(message, code, { ...params }) : new CallFailure(message);
  }

  const report = (error) => {
    if (typeof window.reportError === "function") window.reportError(error);
    else console.error(error);
  };

  function invoke(command, args) {
    if (typeof command !== "string") return Promise.reject(new CallFailure("invoke needs a command name"));
    if (args !== undefined && args !== null && (typeof args !== "object" || Array.isArray(args))) {
      return Promise.reject(new CallFailure("invoke arguments must be an object"));
    }
    const own = [];
    const sent = {};
    const parcels = []; // [reference in the request, text]
    for (const [key, value] of Object.entries(args || {})) {
      if (isChannel(value)) {
        const number = nextChannel++;
        channels.set(number, value);
        own.push(number);
        sent[key] = { __channel: number };
      } else if (travelsInPieces(value)) {
        sent[key] = { __parcel: nextParcel++, pieces: 0 }; // counted as they are sent
        parcels.push([sent[key], value]);
      } else {
        sent[key] = value;
      }
    }
    const forget = () => own.forEach((number) => channels.delete(number));
    try {
      JSON.stringify(sent); // fails before any piece is sent, not after
    } catch (error) {
      forget();
      return Promise.reject(new CallFailure("invoke arguments cannot be sent: " + error.message));
    }
    // The shell takes messages in the order they are posted: the pieces, then the call. A piece
    // it refuses is answered before the call, so its reason is the one the promise rejects with.
    const pieces = parcels.flatMap(([reference, text]) => sendParcel(reference, text));
    const call = handler.postMessage(JSON.stringify({ command, args: sent }));
    return Promise.all([...pieces, call]).then(
      (replies) => {
        forget();
        const reply = replies[replies.length - 1];
        return typeof reply === "string" ? JSON.parse(reply) : null;
      },
      (error) => {
        forget();
        throw failureOf(error);
      },
    );
  }

  function listen(event, callback) {
    const set = listeners[event];
    if (!set) throw new Error("unknown window event: " + event);
    if (typeof callback !== "function") throw new Error("listen needs a function");
    set.add(callback);
    return () => unlisten(event, callback);
  }

  function unlisten(event, callback) {
    const set = listeners[event];
    if (set) set.delete(callback);
  }

  // Called by the shell once per main-loop turn with everything that arrived in it, in order.
  function deliver(items) {
    for (const item of items) {
      try {
        if ("channel" in item) {
          const channel = channels.get(item.channel);
          if (channel) channel.onmessage(item.message);
        } else {
          for (const callback of Array.from(listeners[item.event] || [])) callback(item.payload);
        }
      } catch (error) {
        report(error); // a failing handler does not stop the messages after it
      }
    }
  }

  // The opener's rule: a primary click on a link meant for a new window, or with Ctrl or Shift
  // held, opens http, https, mailto and tel links with the system instead of in this view.
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0) return;
    const link = event.target instanceof Element ? event.target.closest("a[href]") : null;
    if (!link) return;
    const newWindow = link.target === "_blank" || event.ctrlKey || event.shiftKey;
    if (!newWindow || !/^(https?:\/\/|mailto:|tel:)/i.test(link.href)) return;
    event.preventDefault();
    invoke("shell:open_url", { url: link.href }).catch(report);
  });

  const api = {
    invoke,
    listen,
    unlisten,
    os: Object.freeze({ platform: "linux", arch: "x86_64", family: "unix", eol: "\n", locale: SESSION_LOCALE }),
  };
  Object.defineProperty(api, "__deliver", { value: deliver });
  Object.defineProperty(window, "__TARNWICK__", { value: Object.freeze(api), enumerable: false });
})();
