// The colours a theme may show on its card: "#rgb", "#rrggbb", "#rrggbbaa", or rgb(),
// rgba(), hsl() and hsla() of plain numbers (commas, or spaces with "/ alpha"). Nothing
// else can be a colour here, so a colour never carries a declaration, a picture or an
// address into the card's style. The program's package summary applies the same rule.
const NUMBER = String.raw`[+-]?(?:\d+(?:\.\d+)?|\.\d+)(?:%|deg)?`;
const HEX = "#(?:[0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})";
const COMMAS = String.raw`\(\s*${NUMBER}\s*,\s*${NUMBER}\s*,\s*${NUMBER}\s*(?:,\s*${NUMBER}\s*)?\)`;
const SPACES = String.raw`\(\s*${NUMBER}\s+${NUMBER}\s+${NUMBER}\s*(?:/\s*${NUMBER}\s*)?\)`;
const CSS_COLOR = new RegExp(`^(?:${HEX}|(?:rgba?|hsla?)(?:${COMMAS}|${SPACES}))$`, "i");

export function isCssColor(text: string): boolean {
  return CSS_COLOR.test(text);
}
