// A quick look before sending a file to the program: after leading white space the text
// must open a JSON object and mention the keys every package has and the product word.
export function looksLikePackage(text: string): boolean {
  const body = text.trimStart();
  return (
    body.startsWith("{") &&
    body.includes('"format"') &&
    body.includes("tintorel") &&
    body.includes('"theme"') &&
    body.includes('"targets"')
  );
}
