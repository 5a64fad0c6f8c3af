import "@testing-library/jest-dom/vitest";
import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";
import { mediaQueryState } from "./src/test-utils/media";

// jsdom lacks some browser APIs that the UI toolkit and the pages call: it does not implement getComputedStyle for
// pseudo elements (so the second argument is dropped), scrollIntoView, scrollTo, ResizeObserver or matchMedia.
const { getComputedStyle } = window;
window.getComputedStyle = (element: Element) => getComputedStyle(element);
window.HTMLElement.prototype.scrollIntoView = () => {};
window.scrollTo = () => {};

class ResizeObserverStub {
  observe() {}
  unobserve() {}
  disconnect() {}
}
window.ResizeObserver = ResizeObserverStub;

Object.defineProperty(window, "matchMedia", {
  writable: true,
  value: (query: string) => ({
    matches: mediaQueryState.matches(query),
    media: query,
    onchange: null,
    addListener: () => {},
    removeListener: () => {},
    addEventListener: () => {},
    removeEventListener: () => {},
    dispatchEvent: () => false,
  }),
});

// A lazily loaded page is compiled on its first import in each test file, which can take more than the default
// second on a busy machine; findBy* queries wait up to this long for it.
configure({ asyncUtilTimeout: 4000 });

// No test reaches the network: the update check's requests fail unless a test answers them itself.
window.fetch = () => Promise.reject(new TypeError("Network access is not allowed in tests"));

afterEach(() => {
  cleanup();
  window.localStorage.clear();
  mediaQueryState.matches = () => false;
});
