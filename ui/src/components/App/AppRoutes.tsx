import { Center } from "@mantine/core";
import { lazy, Suspense, type ComponentType } from "react";
import { Navigate, Route, Routes } from "react-router";
import { ROUTES, START_ROUTE, type PagePath } from "../../navigation";
import { FileHashPage } from "../../pages/FileHashPage";
import { useLocale } from "../../settings";
import { BusyIndicator } from "../BusyIndicator";

// The File page is part of the main script; the other pages are fetched the first time their route is entered.
const PAGES: Record<PagePath, ComponentType> = {
  [ROUTES.file]: FileHashPage,
  [ROUTES.text]: lazy(() => import("../../pages/TextHashPage").then(({ TextHashPage }) => ({ default: TextHashPage }))),
  [ROUTES.checksums]: lazy(() =>
    import("../../pages/ChecksumsPage").then(({ ChecksumsPage }) => ({ default: ChecksumsPage })),
  ),
  [ROUTES.settings]: lazy(() => import("../../pages/SettingsPage").then(({ SettingsPage }) => ({ default: SettingsPage }))),
  [ROUTES.about]: lazy(() => import("../../pages/AboutPage").then(({ AboutPage }) => ({ default: AboutPage }))),
};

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
        <Route path={START_ROUTE} element={<FileHashPage />} />
        {Object.entries(PAGES).map(([path, Page]) => (
          <Route key={path} path={path} element={<Page />} />
        ))}
        <Route path="*" element={<Navigate to={ROUTES.file} replace />} />
      </Routes>
    </Suspense>
  );
}
