// The Lodestar browser client: server output rendered by xterm.js and
// copied line by line into a live region for screen readers; a telnet
// stream over the WebSocket (telnet.js) that tells the password questions
// (WILL ECHO), the prompts (EOR), the window size (NAWS) and the exits
// (GMCP Room.Info); a history of typed lines kept across reloads; and
// reconnection by itself after any close but the player's own.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const form = $('input'), line = $('line'), label = $('line-label'), status = $('status');
  const below = $('below'), log = $('log'), exitsNav = $('exits'), plainButton = $('plain');

  // localStorage may be missing or full (private windows): the page works without it.
  const store = {
    get(key, fallback) {
      try {
        const v = localStorage.getItem('lodestar.' + key);
        return v === null ? fallback : JSON.parse(v);
      } catch (e) {
        return fallback;
      }
    },
    set(key, value) {
      try {
        localStorage.setItem('lodestar.' + key, JSON.stringify(value));
      } catch (e) { /* kept for this page only */ }
    },
  };

  // Every colour of the palette reads against the black background (a
  // contrast of at least 4.5 to 1).
  const term = new Terminal({
    disableStdin: true, scrollback: 5000, fontFamily: 'monospace', fontSize: 15,
    theme: {
      background: '#000000', foreground: '#e5e5e5', red: '#ff6060', green: '#20d080',
      yellow: '#e5e510', blue: '#7aa2ff', magenta: '#ff78ff', cyan: '#20c8e8', white: '#e5e5e5',
      brightBlack: '#a0a0a0', brightRed: '#ff8080', brightGreen: '#40f0a0',
      brightYellow: '#ffff60', brightBlue: '#a0c0ff', brightMagenta: '#ffa0ff',
      brightCyan: '#60e8ff', brightWhite: '#ffffff',
    },
  });
  const fit = new FitAddon.FitAddon();
  term.loadAddon(fit);
  term.open($('terminal'));
  window.lodestarTerminal = term;  // for tests and the reader's own scripts
  // The terminal is for the eyes (the log speaks); its hidden input is not a stop for Tab.
  for (const t of $('terminal').querySelectorAll('textarea')) t.tabIndex = -1;

  const plainView = () => document.body.classList.contains('plain');

  // The page fills the visual viewport: the on-screen keyboard shrinks it,
  // and the input line stays above the keyboard.
  function layout() {
    const vv = window.visualViewport;
    document.body.style.height = vv ? vv.height + 'px' : '';
    if (vv) window.scrollTo(0, 0);
    if (!plainView()) fit.fit();
  }
  window.addEventListener('resize', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  layout();
  // The exits' row comes and goes: the terminal refits to the room left.
  new ResizeObserver(() => { if (!plainView()) fit.fit(); }).observe($('terminal'));

  // Output follows the bottom unless the reader has scrolled up; then
  // "New output below" jumps back.
  function atBottom() {
    if (plainView()) return log.scrollTop + log.clientHeight >= log.scrollHeight - 4;
    const b = term.buffer.active;
    return b.viewportY >= b.baseY;
  }
  function toBottom() {
    term.scrollToBottom();
    log.scrollTop = log.scrollHeight;
    below.hidden = true;
  }
  term.onScroll(() => { if (atBottom()) below.hidden = true; });
  log.addEventListener('scroll', () => { if (atBottom()) below.hidden = true; });
  below.addEventListener('click', () => {
    toBottom();
    line.focus();
  });

  // The live region: each complete line once, in order, without escape codes.
  const maxLogLines = 500;
  let partial = '';  // the line still arriving
  const escapes = /\x1b(?:\[[0-?]*[ -\/]*[@-~]|\][^\x07\x1b]*(?:\x07|\x1b\\)|[@-Z\\-_])/g;
  function logLine(text) {
    const t = text.replace(/[\r\x00-\x08\x0b-\x1f\x7f]/g, '');
    if (t.trim() === '' || t.trim() === '>') return;
    const follow = plainView() && atBottom();
    const p = document.createElement('p');
    p.textContent = t;
    log.append(p);
    while (log.childElementCount > maxLogLines) log.firstElementChild.remove();
    if (follow) log.scrollTop = log.scrollHeight;
  }
  function logText(text) {
    const lines = (partial + text.replace(escapes, '')).split('\n');
    partial = lines.pop();
    for (const l of lines) logLine(l);
  }
  function logPrompt() {
    logLine(partial);
    partial = '';
  }

  function output(text) {
    const follow = atBottom();
    term.write(text, () => { if (!atBottom()) below.hidden = false; });
    logText(text);
    if (!follow && plainView()) below.hidden = false;
  }

  // A notice of the page's own, in the terminal and the log.
  function notice(text) {
    term.write(`\r\n\x1b[33m[${text}]\x1b[0m\r\n`);
    logPrompt();
    logLine(`[${text}]`);
  }

  function setStatus(text, connected) {
    status.textContent = text;
    status.classList.toggle('connected', connected);
  }

  // Typed input is secret while the server echoes (telnet ECHO): never
  // from what the output says.
  function setSecret(on) {
    if ((line.type === 'password') === on) return;
    line.type = on ? 'password' : 'text';
    line.classList.toggle('password', on);
    label.textContent = on ? 'Password' : 'Command';
    line.value = '';
  }

  // Exits as buttons, from GMCP Room.Info.
  const directions = {
    n: 'north', ne: 'northeast', e: 'east', se: 'southeast', s: 'south', sw: 'southwest',
    w: 'west', nw: 'northwest', u: 'up', d: 'down',
  };
  function showExits(exits) {
    exitsNav.replaceChildren();
    for (const key of Object.keys(directions)) {
      if (!exits || !(key in exits)) continue;
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = directions[key];
      b.addEventListener('click', () => sendLine(key));
      exitsNav.append(b);
    }
    exitsNav.hidden = exitsNav.childElementCount === 0;
  }

  // Screen reader mode: the page shows the log, and the server its plain
  // texts (MTTS bit 64 when connecting, SCREENREADER ON|OFF in the game).
  let plain = store.get('plain', false);
  let plainPending = false;  // the server is to be told once the game has begun
  let inGame = false;        // the server has sent game data (GMCP) on this connection
  function showPlain() {
    document.body.classList.toggle('plain', plain);
    plainButton.setAttribute('aria-pressed', String(plain));
    log.tabIndex = plain ? 0 : -1;
    if (!plain) fit.fit();
    toBottom();
  }
  plainButton.addEventListener('click', () => {
    plain = !plain;
    store.set('plain', plain);
    showPlain();
    plainPending = true;
    tellPlain();
  });
  function tellPlain() {
    if (!plainPending || !inGame || line.type === 'password') return;
    plainPending = false;
    sendLine('SCREENREADER ' + (plain ? 'ON' : 'OFF'));
  }
  showPlain();

  // The connection. Close codes: 1000 the player left and 4001 the
  // character was taken over from another connection: the page waits for
  // Enter. Any other (1001 the server stops or reboots, 4000 idle time-out,
  // 1013 server full, 1006 the connection dropped, ...) connects again by
  // itself, after 1 s, then twice as long each time up to 30 s.
  const stays = { 1000: true, 4001: true };
  const reasons = {
    1001: 'The server is stopping or restarting', 4000: 'Closed for being idle',
    1013: 'The server is full', 1011: 'Server error',
  };
  let socket = null, session = null, timer = null;
  let delay = 1000;     // the next reconnection delay
  let waiting = false;  // closed for good: Enter connects again
  let opened = 0;       // when the connection opened

  function connect() {
    clearTimeout(timer);
    timer = null;
    waiting = false;
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    const ws = new WebSocket(scheme + location.host + '/ws', [Telnet.protocol]);
    ws.binaryType = 'arraybuffer';
    socket = ws;
    setStatus('connecting', false);
    ws.onopen = () => {
      opened = Date.now();
      setStatus('connected', true);
      if (ws.protocol === Telnet.protocol) {
        session = new Telnet.Session((bytes) => ws.send(bytes), {
          text: output,
          prompt: logPrompt,
          echo: setSecret,
          gmcp: (name, data) => {
            inGame = true;
            if (name === 'Room.Info' && data) showExits(data.exits);
            tellPlain();
          },
        }, () => [term.cols, term.rows], () => plain);
      }
      toBottom();
    };
    ws.onmessage = (e) => {
      if (typeof e.data === 'string') {
        output(e.data);
      } else if (session) {
        session.feed(new Uint8Array(e.data));
      }
    };
    ws.onclose = (e) => {
      if (socket !== ws) return;
      socket = session = null;
      inGame = false;
      setSecret(false);
      showExits(null);
      if (opened && Date.now() - opened > 10000) delay = 1000;
      opened = 0;
      if (stays[e.code]) {
        waiting = true;
        setStatus('disconnected', false);
        notice('Session ended. Press Enter to connect again.');
        return;
      }
      const seconds = delay / 1000;
      setStatus(`reconnecting in ${seconds} s`, false);
      notice(`${reasons[e.code] || 'Connection lost'}. Reconnecting in ${seconds} s.`);
      timer = setTimeout(connect, delay);
      delay = Math.min(delay * 2, 30000);
    };
  }
  term.onResize(() => { if (session) session.resized(); });

  function send(text) {
    if (session) session.line(text); else socket.send(text);
  }

  // Sends `text` as a line of its own, shown as typed (never a secret).
  function sendLine(text) {
    if (!socket || socket.readyState !== WebSocket.OPEN) return;
    send(text);
    term.write(text + '\r\n');
    logPrompt();
    logLine('> ' + text);
    toBottom();
  }

  // Command history, oldest first, kept across reloads; passwords never.
  const maxHistory = 200;
  const history = store.get('history', []).filter((h) => typeof h === 'string');
  let recall = history.length;  // history index shown in the input; history.length: the draft
  let draft = '';
  function remember(text) {
    if (text === '' || history[history.length - 1] === text) return;
    history.push(text);
    history.splice(0, history.length - maxHistory);
    store.set('history', history);
  }

  form.addEventListener('submit', (e) => {
    e.preventDefault();
    if (!socket || socket.readyState !== WebSocket.OPEN) {
      // The draft stays, selected: typing replaces it, Enter sends it alone.
      if (waiting || timer) connect();
      line.select();
      return;
    }
    const text = line.value;
    if (line.type === 'password') {
      send(text);  // the server echoes the line end
      logPrompt();
    } else {
      sendLine(text);
      remember(text);
    }
    recall = history.length;
    draft = '';
    line.value = '';
    toBottom();
  });

  line.addEventListener('keydown', (e) => {
    if (line.type === 'password' || (e.key !== 'ArrowUp' && e.key !== 'ArrowDown')) return;
    e.preventDefault();
    if (recall === history.length) draft = line.value;
    recall = Math.max(0, Math.min(history.length, recall + (e.key === 'ArrowUp' ? -1 : 1)));
    line.value = recall === history.length ? draft : history[recall];
  });

  $('terminal').addEventListener('click', () => line.focus());
  connect();
})();
