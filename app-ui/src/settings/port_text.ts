export const MIN_PORT = 1024;

// The port field's text as a port we accept: "+9333 " => 9333; "", "9a", "1023", "65536" => null.
export function parsePort(text: string): number | null {
  const match = /^\+?(\d+)$/.exec(text.trim());
  if (!match) return null;
  const port = Number(match[1]);
  return port >= MIN_PORT && port <= 65535 ? port : null;
}
