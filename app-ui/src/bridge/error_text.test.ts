import { expect, it } from "vitest";
import { errorText } from "./error_text";

const cyclic: Record<string, unknown> = {};
cyclic.self = cyclic;

it.each([
  ["apply failed", "apply failed"],
  ["", ""],
  [{ code: 7, message: "x" }, '{"code":7,"message":"x"}'],
  [[1, "a"], '[1,"a"]'],
  [42, "42"],
  [null, "null"],
  [undefined, "unknown error"],
  [() => 1, "unknown error"],
  [10n, "unknown error"],
  [cyclic, "unknown error"],
])("rejection %s reads %j", (reason, text) => {
  expect(errorText(reason)).toBe(text);
});
