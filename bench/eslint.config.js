// The benchmark scripts share the end-to-end suite's packages and its lint rules.
export { default } from "../tests/e2e/eslint.config.js";
