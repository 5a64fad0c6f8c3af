import { renderHook } from "@testing-library/react";
import { createContext, type ReactNode } from "react";
import { expect, it } from "vitest";
import { useRequiredContext } from "./useRequiredContext";

const StoreContext = createContext<{ count: number } | null>(null);
const useStore = () => useRequiredContext(StoreContext, "useStore", "StoreProvider");

it("gives the provider's value, whatever it holds", () => {
  const value = { count: 0 };
  const { result } = renderHook(useStore, {
    wrapper: ({ children }: { children: ReactNode }) => <StoreContext.Provider value={value}>{children}</StoreContext.Provider>,
  });
  expect(result.current).toBe(value);
});

it("names the hook and the provider it needs when used outside it", () => {
  expect(() => renderHook(useStore)).toThrow(new Error("useStore must be used within StoreProvider"));
});
