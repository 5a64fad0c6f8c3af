/// <reference types="vite/client" />

// Fixed when the UI is built; vite.config.ts refuses to build without them.
interface ImportMetaEnv {
  /** Origin of the release server that the update check asks, such as https://releases.quorlane.com. */
  readonly VITE_RELEASE_ORIGIN: string;
  /** The product's identifier in the release server's endpoint, a lower-case UUID. */
  readonly VITE_PRODUCT_UUID: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
