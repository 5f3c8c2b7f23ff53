// What the window shows of the program's diagnostics report (the command `run_diagnostics`),
// beside the report's plain text, which it shows and copies whole.

export interface DiagnosticsPage {
  title: string;
  url: string;
  themePresent: boolean;
  themeVerified: boolean;
  // Selectors of the applied theme's style sheet that match in the page as it shows now.
  selectors: { total: number; matched: number; unmatched: string[] } | null;
}

export interface Diagnostics {
  codexFound: boolean;
  codexRunning: boolean;
  port: number;
  devtoolsBrowser: string | null; // null: the DevTools endpoint does not answer
  appliedTheme: string | null;
  pages: DiagnosticsPage[];
  problems: string[];
  text: string;
}
