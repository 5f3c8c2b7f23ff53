import { expect, it } from "vitest";
import { parsePort } from "./port_text";

it.each([
  ["9335", 9335], [" +9333 ", 9333], ["1024", 1024], ["65535", 65535], ["009999", 9999], ["\t2000\n", 2000],
  ["1023", null], ["65536", null], ["9a", null], ["", null], ["   ", null], ["-9333", null], ["++9333", null],
  ["93.5", null], ["1e4", null], ["0x2000", null], ["99999999999999999999", null],
])("port text %j gives %s", (text, port) => {
  expect(parsePort(text)).toBe(port);
});
