// A rejection becomes the text shown to the user:
//   "boom"            => "boom"
//   { code: 1 }       => '{"code":1}'
//   undefined, 1n     => "unknown error"  (no JSON text)
export function errorText(reason: unknown): string {
  if (typeof reason === "string") return reason;
  try {
    const json = JSON.stringify(reason);
    if (typeof json === "string") return json;
  } catch {
    // a cycle or a BigInt: no JSON text
  }
  return "unknown error";
}
