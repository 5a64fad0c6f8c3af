// Lint of the end-to-end suite and of the benchmark scripts that drive the program through it.
// Scripts sent into the page (executeScript) are strings and are not linted.
import js from "@eslint/js";
import globals from "globals";

export default [
  { ignores: ["node_modules/"] },
  js.configs.recommended,
  {
    files: ["**/*.js"],
    languageOptions: { ecmaVersion: "latest", sourceType: "module", globals: { ...globals.node } },
  },
];
