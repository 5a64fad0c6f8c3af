import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";

export default defineConfig({
  plugins: [react()],
  // The shell serves the page at tarnwick://localhost/, so assets are addressed from the origin's root.
  base: "/",
  build: {
    // One style sheet for the whole UI; lazily loaded pages bring no CSS of their own.
    cssCodeSplit: false,
    // The shell's web view supports module preloading natively.
    modulePreload: { polyfill: false },
    rolldownOptions: {
      output: {
        // The libraries change less often than the application: keep them in scripts of their own.
        codeSplitting: {
          groups: [
            { name: "react", test: /node_modules[\\/](react|react-dom|react-router|scheduler)[\\/]/, priority: 2 },
            { name: "vendor", test: /node_modules[\\/]/, priority: 1 },
          ],
        },
      },
    },
  },
  test: {
    environment: "jsdom",
    setupFiles: ["./vitest.setup.ts"],
    restoreMocks: true,
  },
});
