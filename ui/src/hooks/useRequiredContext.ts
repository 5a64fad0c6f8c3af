import { useContext, type Context } from "react";

/**
 * The value of a store's `context`. Outside its provider there is none: `hook`, used there, is a programming error,
 * named with `provider` in the error thrown.
 */
export function useRequiredContext<T>(context: Context<T | null>, hook: string, provider: string): T {
  const value = useContext(context);
  if (value === null) throw new Error(`${hook} must be used within ${provider}`);
  return value;
}
