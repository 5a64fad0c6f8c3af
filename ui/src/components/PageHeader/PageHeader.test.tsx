import { screen } from "@testing-library/react";
import { afterEach, beforeEach, expect, it } from "vitest";
import { installFakeBridge, removeBridge, renderInApp } from "../../test-utils";
import { PageHeader } from "./PageHeader";

beforeEach(() => {
  installFakeBridge();
});
afterEach(removeBridge);

it("shows the title as a level-2 heading and the subtitle", () => {
  renderInApp(<PageHeader title="File" subtitle="Calculate file hashes" />);
  expect(screen.getByRole("heading", { level: 2, name: "File" })).toBeInTheDocument();
  expect(screen.getByText("Calculate file hashes")).toBeInTheDocument();
});

it("shows nothing while page headers are switched off", () => {
  localStorage.setItem("showPageHeaders", "false");
  renderInApp(<PageHeader title="File" subtitle="Calculate file hashes" />);
  expect(screen.queryByRole("heading")).not.toBeInTheDocument();
  expect(screen.queryByText("Calculate file hashes")).not.toBeInTheDocument();
});
