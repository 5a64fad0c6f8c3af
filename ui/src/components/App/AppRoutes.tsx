import { Center } from "@mantine/core";
import { lazy, Suspense } from "react";
import { Navigate, Route, Routes } from "react-router";
import { CHECKSUMS_ROUTE } from "../../checksums";
import { FileHashPage } from "../../pages/FileHashPage";
import { useLocale } from "../../settings";
import { BusyIndicator } from "../BusyIndicator";

// The File page is part of the main script; the other pages are fetched the first time their route is entered.
const TextHashPage = lazy(() => import("../../pages/TextHashPage").then(({ TextHashPage }) => ({ default: TextHashPage })));
const ChecksumsPage = lazy(() =>
  import("../../pages/ChecksumsPage").then(({ ChecksumsPage }) => ({ default: ChecksumsPage })),
);
const SettingsPage = lazy(() => import("../../pages/SettingsPage").then(({ SettingsPage }) => ({ default: SettingsPage })));
const AboutPage = lazy(() => import("../../pages/AboutPage").then(({ AboutPage }) => ({ default: AboutPage })));

export function AppRoutes() {
  const { t } = useLocale();
  return (
    <Suspense
      fallback={
        <Center mt="xl">
          <BusyIndicator label={t.loadingPage} />
        </Center>
      }
    >
      <Routes>
        <Route path="/" element={<FileHashPage />} />
        <Route path="/file" element={<FileHashPage />} />
        <Route path="/text" element={<TextHashPage />} />
        <Route path={CHECKSUMS_ROUTE} element={<ChecksumsPage />} />
        <Route path="/settings" element={<SettingsPage />} />
        <Route path="/about" element={<AboutPage />} />
        <Route path="*" element={<Navigate to="/file" replace />} />
      </Routes>
    </Suspense>
  );
}
