import { expect, it } from "vitest";
import { looksLikePackage } from "./package_check";

const good = '{"format":"tintorel-theme","theme":{},"targets":{"codex":{}}}';

it.each([
  [good, true],
  [`\n\n   \t${good}`, true],
  [`\u00a0\u2003${good}`, true],
  [`[${good}]`, false],
  ["", false],
  ["   ", false],
  ['{"format":"x","theme":{},"targets":{}}', false],
  ['{"format":"Tintorel","theme":{},"targets":{}}', false],
  ['{"format":"tintorel","theme":{}}', false],
  ['{format:"tintorel","theme":{},"targets":{}}', false],
  [`x${good}`, false],
])("%j passes: %s", (text, passes) => {
  expect(looksLikePackage(text)).toBe(passes);
});
