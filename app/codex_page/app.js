// A page shaped like Codex's window: a left panel with threads, a main surface that
// shows the home view or a thread, and the composer. Like a single-page app it throws
// away and rebuilds parts of itself: the main surface on every route change, the
// thread list every few seconds. The home view comes in two layouts: "center" (the
// heading and the suggestions in the middle) and "side" (the heading at the top left,
// the suggestions in a column at the top right); "?layout=side" picks the second.
(() => {
  const threads = [
    {
      id: 't1',
      title: 'Fix the flaky login test',
      messages: [
        { role: 'user', text: 'Why does the login test fail on CI?' },
        { role: 'assistant', text: 'The fixture races the server start. Wait for `server.listening()` before the first request:',
          code: 'await server.listening();\nconst response = await login(user);' },
      ],
    },
    {
      id: 't2',
      title: 'Add dark mode',
      messages: [
        { role: 'user', text: 'Add a dark mode toggle.' },
        { role: 'assistant', text: 'Added a toggle in settings.', code: "settings.theme = prefersDark ? 'dark' : 'light';" },
      ],
    },
  ];

  function element(tag, attributes = {}, ...children) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
    node.append(...children);
    return node;
  }

  function homeIcon() {
    const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    svg.setAttribute('data-testid', 'home-icon');
    svg.setAttribute('viewBox', '0 0 24 24');
    svg.setAttribute('width', '48');
    svg.setAttribute('height', '48');
    const path = document.createElementNS('http://www.w3.org/2000/svg', 'path');
    path.setAttribute('d', 'M3 11 12 3l9 8v10h-6v-6H9v6H3z');
    svg.append(path);
    return svg;
  }

  function threadList() {
    return element('nav', { class: 'thread-list', 'data-rendered-at': String(Date.now()) },
      ...threads.map((thread) => element('a', { href: `#/thread/${thread.id}`, 'data-thread-id': thread.id }, thread.title)));
  }

  function leftPanel() {
    const newThread = element('button', { type: 'button' }, 'New thread');
    newThread.addEventListener('click', () => { location.hash = '#/'; });
    const search = element('input', { type: 'search', placeholder: 'Search threads' });
    return element('aside', { class: 'app-shell-left-panel' }, newThread, search, threadList());
  }

  const layouts = ['center', 'side'];
  const suggestions = ['Explain this codebase', 'Write tests for the parser', 'Find and fix a bug'];

  function homeView() {
    const heading = element('div', { class: 'home-heading' }, homeIcon(), element('h1', {}, "Let's build"));
    const list = element('div', { class: 'home-suggestions' },
      ...suggestions.map((text) => element('button', { type: 'button', class: 'home-suggestion' }, text)));
    return element('div', { role: 'main', class: 'home' }, heading, list);
  }

  function threadView(thread) {
    return element('div', { class: 'thread-view', 'data-thread-id': thread.id }, ...thread.messages.map(message));
  }

  // Text between backticks is inline code, as Codex renders Markdown.
  function message({ role, text, code }) {
    const inline = text.split('`').map((part, i) => (i % 2 ? element('code', {}, part) : part));
    const parts = [element('p', {}, ...inline)];
    if (code) parts.push(element('pre', {}, element('code', {}, code)));
    return element('div', { class: 'message', 'data-message-author-role': role }, ...parts);
  }

  function header(title) {
    return element('header', { class: 'main-header' },
      element('span', { class: 'main-header-title' }, title), element('button', { type: 'button' }, 'Share'));
  }

  function composer() {
    return element('div', { class: 'composer-surface-chrome' },
      element('textarea', { rows: '1', placeholder: 'Ask Codex anything' }), element('button', { type: 'button' }, 'Send'));
  }

  function mainSurface() {
    const route = location.hash.match(/^#\/thread\/(\w+)/);
    const thread = route && (threads.find((candidate) => candidate.id === route[1]) || threads[0]);
    return element('main', { class: 'main-surface' }, header(thread ? thread.title : 'New thread'),
      thread ? threadView(thread) : homeView(), composer());
  }

  const asked = new URLSearchParams(location.search).get('layout');
  const root = document.getElementById('root');
  const shell = element('div', { class: 'app-shell', 'data-layout': layouts.includes(asked) ? asked : 'center' },
    leftPanel(), mainSurface());
  root.append(shell);

  const render = () => shell.querySelector('main.main-surface').replaceWith(mainSurface());
  window.addEventListener('hashchange', render);
  setInterval(() => shell.querySelector('.thread-list').replaceWith(threadList()), 3000);

  // For tests and demos: switch views as a user clicking in the left panel would.
  window.__codexStandin = {
    showHome: () => { location.hash = '#/'; },
    showThread: (id = threads[0].id) => { location.hash = `#/thread/${id}`; },
    // Switches the home view's layout ("center" or "side"), re-rendering the main
    // surface as a new version of Codex would lay it out.
    setLayout: (layout) => {
      if (!layouts.includes(layout)) throw new Error(`no layout ${layout}`);
      shell.dataset.layout = layout;
      render();
    },
    layout: () => shell.dataset.layout,
  };

  // The title comes last, once the page is built, so a titled window is a ready one.
  document.title = 'Codex';
})();
