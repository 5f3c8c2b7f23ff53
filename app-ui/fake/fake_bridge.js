// A stand-in for the window's bridge, for development, component tests and end-to-end runs.
// Self-contained (no imports, no outside names) so that a browser test can install it as
// an init script. It serves a small world of themes, records every call in `calls`, and
// lets a test fail a command (`failures[name] = "text"`), slow it down (`delays[name] = ms`)
// or hold its calls unanswered until it calls `release(name)` (`holds[name] = true`).
// Apply, restore and try report their steps and their pages' outcomes as the program's
// events do (`steps[work]`, `pages[work]`), and a try ends on its own after `trySeconds`.
export function installFakeBridge(globalName, seed) {
  // What run_diagnostics answers with Codex running and one page whose theme has a selector
  // that matches nothing.
  function sampleDiagnostics() {
    const page = {
      id: "A1",
      title: "Codex",
      url: "app://-/index.html",
      theme: { present: true, id: "midnight-ink", version: 1, verified: true },
      earlyScript: { heldByThisProcess: true, ranInDocument: "midnight-ink@1" },
      view: "home",
      selectors: { total: 3, matched: 2, unmatched: [".sidebar-v1 .thread-row"] },
      error: null,
    };
    const report = {
      codex: {
        executable: "/opt/Codex/Codex",
        foundBy: "a usual install place (/opt/ChatGPT, /opt/Codex, ~/.local/bin)",
        problem: null,
        running: true,
        port: 9335,
        devtools: { answers: true, browser: "Chrome/134.0.6998.205", error: null },
      },
      appliedTheme: { id: "midnight-ink", displayName: "Midnight Ink", version: 1, error: null },
      pages: [page],
      pagesError: null,
      files: {},
      log: { path: "/home/user/.local/state/com.tintorel.mivo/logs/tintorel.log", problems: [], error: null },
    };
    const text = [
      "Codex",
      "  found: /opt/Codex/Codex (by a usual install place (/opt/ChatGPT, /opt/Codex, ~/.local/bin))",
      "  running: yes",
      "  DevTools on port 9335: answers (Chrome/134.0.6998.205)",
      "",
      "Applied theme: Midnight Ink (midnight-ink@1)",
      "",
      "Pages (1)",
      "  Codex - app://-/index.html",
      "    theme: midnight-ink@1, verified",
      "    selectors: 2 of 3 match",
      "      matches nothing: .sidebar-v1 .thread-row",
      "",
      "Last errors and warnings (~/.local/state/com.tintorel.mivo/logs/tintorel.log)",
      "  none",
      "",
    ].join("\n");
    return { report, text };
  }

  const clone = (value) => JSON.parse(JSON.stringify(value));
  const world = Object.assign(
    {
      diagnostics: sampleDiagnostics(),
      catalog: [],
      library: [],
      port: 9335,
      hasConfigBackup: true,
      background: { keepThemedWhenClosed: true, startCodexThemed: false, restartCodexToApply: false },
      status: { connected: false, port: 9335, targetCount: 0, targets: [], message: "" },
      failures: {},
      delays: {},
      holds: {},
      installed: null,
      steps: {
        apply: ["Making sure Codex answers on port 9335…", "Theming Codex's pages…"],
        restore: ["Making sure Codex answers on port 9335…", "Taking the theme out of Codex's pages…"],
        try: ["Theming Codex's pages…"],
      },
      pages: {
        apply: [{ title: "Codex", url: "app://-/index.html", outcome: "verified" }],
        restore: [{ title: "Codex", url: "app://-/index.html", outcome: "restored" }],
        try: [{ title: "Codex", url: "app://-/index.html", outcome: "verified" }],
      },
      trySeconds: 60,
      trying: null,
    },
    seed ? clone(seed) : {},
  );
  const calls = [];
  const windowCalls = [];
  let held = [];
  const find = (list, id) => list.find((theme) => theme.id === id);
  const listeners = new Map();
  const emit = (name, payload) => {
    for (const handler of [...(listeners.get(name) ?? [])]) handler(clone(payload));
  };
  // The work each command reports on, and the try it may end first.
  const WORK = { apply_theme: "apply", restore_theme: "restore", try_theme: "try" };
  let tryTimer;
  const endTry = (reason) => {
    if (world.trying === null) return;
    world.trying = null;
    clearTimeout(tryTimer);
    emit("try-ended", { reason });
  };

  const handlers = {
    cdp_status: () => world.status,
    run_diagnostics: () => world.diagnostics,
    fetch_remote_theme_catalog: () => world.catalog,
    retrieve_local_theme_list: () => world.library,
    resolve_cached_image: (args) => args.url,
    apply_theme: (args) => {
      const remote = find(world.catalog, args.theme_id);
      if (!find(world.library, args.theme_id) && remote) {
        world.library.push(Object.assign({}, remote, { source: "installed", version: remote.remoteVersion, themeUrl: null }));
      }
      for (const list of [world.catalog, world.library]) {
        for (const theme of list) theme.isApplied = theme.id === args.theme_id;
      }
      return true;
    },
    download_theme: (args) => {
      const entry = world.catalog.find((theme) => theme.themeUrl === args.theme_url);
      if (!entry) throw `no package at ${args.theme_url}`;
      return Object.assign({}, entry, {
        source: "installed",
        location: `/themes/${entry.id}-${entry.remoteVersion}.tintorel`,
        version: entry.remoteVersion,
        remoteVersion: null,
        updateAvailable: false,
        themeUrl: null,
      });
    },
    delete_theme: (args) => {
      if (!find(world.library, args.theme_id)) throw `theme ${args.theme_id} is not installed`;
      world.library = world.library.filter((theme) => theme.id !== args.theme_id);
      return true;
    },
    install_theme: (args) =>
      world.installed ?? {
        id: "installed",
        name: args.file_name.replace(/\.[^.]*$/, ""),
        location: `/themes/${args.file_name}`,
        previewImg: null,
        previewColors: [],
        isApplied: false,
        source: "installed",
        version: 1,
        remoteVersion: null,
        updateAvailable: false,
        themeUrl: null,
      },
    restore_theme: () => {
      for (const list of [world.catalog, world.library]) {
        for (const theme of list) theme.isApplied = false;
      }
      return true;
    },
    has_config_backup: () => world.hasConfigBackup,
    try_theme: (args) => {
      if (("theme_id" in args) === ("theme_url" in args)) throw "try_theme needs exactly one of theme_id and theme_url";
      const known = "theme_id" in args ? find(world.library, args.theme_id) : world.catalog.find((t) => t.themeUrl === args.theme_url);
      if (!known) throw `no theme ${args.theme_id ?? args.theme_url}`;
      clearTimeout(tryTimer);
      world.trying = clone(args);
      tryTimer = setTimeout(() => endTry("timeout"), world.trySeconds * 1000);
      return { seconds: world.trySeconds };
    },
    stop_try: () => {
      endTry("stopped");
      return true;
    },
    get_cdp_port: () => world.port,
    get_background_settings: () => world.background,
    set_background_settings: (args) => {
      const names = { keep_themed_when_closed: "keepThemedWhenClosed", start_codex_themed: "startCodexThemed", restart_codex_to_apply: "restartCodexToApply" };
      for (const [arg, key] of Object.entries(names)) if (typeof args[arg] === "boolean") world.background[key] = args[arg];
      return world.background;
    },
    set_cdp_port: (args) => {
      world.port = args.port;
      return world.port;
    },
    set_window_appearance: () => null,
  };

  const bridge = {
    world,
    calls,
    windowCalls,
    emit,
    invoke(name, args) {
      calls.push({ name, args: clone(args) });
      const work = WORK[name];
      if (work && work !== "try") endTry("replaced");
      for (const step of work ? world.steps[work] : []) emit("work-step", { work, step });
      return new Promise((resolve, reject) => {
        const answer = () =>
          setTimeout(() => {
            if (Object.hasOwn(world.failures, name)) return reject(world.failures[name]);
            const handler = handlers[name];
            if (!handler) return reject(`unknown command ${name}`);
            try {
              const value = clone(handler(args) ?? null);
              if (work) emit("work-pages", { work, pages: world.pages[work] });
              resolve(value);
            } catch (error) {
              reject(error);
            }
          }, world.delays[name] ?? 0);
        if (world.holds[name]) held.push({ name, answer });
        else answer();
      });
    },
    release(name) {
      world.holds[name] = false;
      const released = held.filter((call) => call.name === name);
      held = held.filter((call) => call.name !== name);
      for (const call of released) call.answer();
    },
    listen(name, handler) {
      if (!listeners.has(name)) listeners.set(name, new Set());
      listeners.get(name).add(handler);
      return Promise.resolve(() => listeners.get(name).delete(handler));
    },
    window: {
      getCurrentWindow: () => ({
        startDragging: async () => void windowCalls.push("startDragging"),
        toggleMaximize: async () => void windowCalls.push("toggleMaximize"),
      }),
    },
  };
  globalThis[globalName] = bridge;
  return bridge;
}
