import react from "@vitejs/plugin-react";
import { availableParallelism } from "node:os";
import { loadEnv } from "vite";
import { defineConfig } from "vitest/config";

// The update check reads the release server fixed at build time: cmake/Ui.cmake passes its origin and the product
// identifier as VITE_RELEASE_ORIGIN and VITE_PRODUCT_UUID. Tests run against stand-ins that name no real server.
const TEST_RELEASE_ENV = {
  VITE_RELEASE_ORIGIN: "https://releases.example.test",
  VITE_PRODUCT_UUID: "00000000-0000-4000-8000-000000000000",
};

/** An http(s) origin and nothing more; a path or a trailing slash would break the endpoint built from it. */
function isHttpOrigin(text: string): boolean {
  try {
    const url = new URL(text);
    return (url.protocol === "https:" || url.protocol === "http:") && url.origin === text;
  } catch {
    return false;
  }
}

// Fails the build (or the dev server) at once rather than shipping a page whose update check asks "undefined".
function checkReleaseEnv(env: Record<string, string>): void {
  const origin = env.VITE_RELEASE_ORIGIN ?? "";
  const uuid = env.VITE_PRODUCT_UUID ?? "";
  if (!isHttpOrigin(origin)) {
    throw new Error(
      `VITE_RELEASE_ORIGIN must be the release server's origin, such as https://releases.example.com ` +
        `(no path, no trailing slash), not '${origin}'. The CMake build passes TARNWICK_RELEASE_ORIGIN.`,
    );
  }
  if (!/^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/.test(uuid)) {
    throw new Error(
      `VITE_PRODUCT_UUID must be a lower-case UUID, not '${uuid}'. The CMake build passes TARNWICK_PRODUCT_UUID.`,
    );
  }
}

export default defineConfig(({ mode }) => {
  if (mode !== "test") checkReleaseEnv(loadEnv(mode, process.cwd(), "VITE_"));
  return {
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
      // One test process per core: Vitest leaves one core free by default, which on a two-core machine halves the
      // speed of a run that is nearly all the tests' own work.
      maxWorkers: availableParallelism(),
      setupFiles: ["./vitest.setup.ts"],
      restoreMocks: true,
      env: TEST_RELEASE_ENV,
    },
  };
});
