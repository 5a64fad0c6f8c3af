import "@mantine/core/styles.css";
import "./focus.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App, AppStores } from "./components/App";

const root = document.getElementById("root");
if (!root) throw new Error("The entry page has no root element");

createRoot(root).render(
  <StrictMode>
    <AppStores>
      <App />
    </AppStores>
  </StrictMode>,
);
