export { callFailure, deferred, installFakeBridge, removeBridge, type FakeBridge } from "./fakeBridge";
export { mediaQueryState } from "./media";
export { render } from "./render";
export { renderInApp } from "./renderInApp";
export { renderApp } from "./renderApp";
export { answerStartupQueries } from "./startupQueries";
