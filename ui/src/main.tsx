import "@mantine/core/styles.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { ChecksumsProvider } from "./checksums";
import { App } from "./components/App";
import { HashProvider } from "./hash";
import { SettingsProvider } from "./settings";

const root = document.getElementById("root");
if (!root) throw new Error("The entry page has no root element");

createRoot(root).render(
  <StrictMode>
    <SettingsProvider>
      <HashProvider>
        <ChecksumsProvider>
          <App />
        </ChecksumsProvider>
      </HashProvider>
    </SettingsProvider>
  </StrictMode>,
);
