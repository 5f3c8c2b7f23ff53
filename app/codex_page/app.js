// A page shaped like Codex's window: a left panel with threads, a main surface that
// shows the home view or a thread, and the composer. Like a single-page app it throws
// away and rebuilds parts of itself: the main surface on every route change, the
// thread list every few seconds.
(() => {
  const threads = [
    { id: 't1', title: 'Fix the flaky login test', messages: ['Why does the login test fail on CI?', 'The fixture races the server start.'] },
    { id: 't2', title: 'Add dark mode', messages: ['Add a dark mode toggle.', 'Added a toggle in settings.'] },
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
    return element('aside', { class: 'app-shell-left-panel' }, newThread, threadList());
  }

  function homeView() {
    return element('div', { role: 'main', class: 'home' }, homeIcon(), element('h1', {}, "Let's build"));
  }

  function threadView(id) {
    const thread = threads.find((candidate) => candidate.id === id) || threads[0];
    return element('div', { class: 'thread-view', 'data-thread-id': thread.id },
      ...thread.messages.map((text) => element('div', { class: 'message' }, text)));
  }

  function composer() {
    return element('div', { class: 'composer-surface-chrome' },
      element('textarea', { rows: '1', placeholder: 'Ask Codex anything' }), element('button', { type: 'button' }, 'Send'));
  }

  function mainSurface() {
    const route = location.hash.match(/^#\/thread\/(\w+)/);
    return element('main', { class: 'main-surface' }, route ? threadView(route[1]) : homeView(), composer());
  }

  const root = document.getElementById('root');
  const shell = element('div', { class: 'app-shell' }, leftPanel(), mainSurface());
  root.append(shell);

  window.addEventListener('hashchange', () => shell.querySelector('main.main-surface').replaceWith(mainSurface()));
  setInterval(() => shell.querySelector('.thread-list').replaceWith(threadList()), 3000);

  // For tests and demos: switch views as a user clicking in the left panel would.
  window.__codexStandin = {
    showHome: () => { location.hash = '#/'; },
    showThread: (id = threads[0].id) => { location.hash = `#/thread/${id}`; },
  };
})();
