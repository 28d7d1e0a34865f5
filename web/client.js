// The Lodestar browser client: server output rendered by xterm.js, one line
// of input per WebSocket text message, a password field at password
// questions, a history of typed lines and reconnection when the connection
// drops.
'use strict';

(() => {
  const prompt = '\x1b[35m>';
  const term = new Terminal({
    disableStdin: true, scrollback: 5000, fontFamily: 'monospace', fontSize: 15,
    theme: { background: '#000000' },
  });
  const fit = new FitAddon.FitAddon();
  term.loadAddon(fit);
  term.open(document.getElementById('terminal'));
  fit.fit();
  window.addEventListener('resize', () => fit.fit());

  const form = document.getElementById('input');
  const line = document.getElementById('line');
  const status = document.getElementById('status');

  const history = [];  // typed lines, oldest first; passwords never
  let recall = 0;      // history index shown in the input; history.length: the draft
  let draft = '';
  let socket = null;
  let tail = '';       // the end of the output, to find the question before a prompt
  let delay = 1000;    // next reconnection delay, doubled up to 30 s
  let waiting = false; // the server ended the session: Enter connects again

  function setStatus(text, connected) {
    status.textContent = text;
    status.classList.toggle('connected', connected);
  }

  function setPassword(on) {
    if ((line.type === 'password') === on) return;
    line.type = on ? 'password' : 'text';
    line.classList.toggle('password', on);
    line.value = '';
  }

  // A question mentioning a password right before the prompt hides the input.
  function watch(text) {
    tail = (tail + text).slice(-400);
    if (!tail.endsWith(prompt)) return;
    const before = tail.slice(0, -prompt.length).replace(/[\r\n]+$/, '');
    const question = before.slice(before.lastIndexOf('\n') + 1);
    setPassword(/password/i.test(question));
  }

  function connect() {
    waiting = false;
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    socket = new WebSocket(scheme + location.host + '/ws');
    setStatus('connecting', false);
    socket.onopen = () => {
      delay = 1000;
      setStatus('connected', true);
      line.focus();
    };
    socket.onmessage = (e) => {
      term.write(e.data);
      watch(e.data);
    };
    socket.onclose = (e) => {
      socket = null;
      setPassword(false);
      tail = '';
      if (e.code === 1000) {
        waiting = true;
        setStatus('disconnected', false);
        term.write('\r\n\x1b[33m[Session ended. Press Enter to connect again.]\x1b[0m\r\n');
        return;
      }
      setStatus(`reconnecting in ${delay / 1000} s`, false);
      term.write(`\r\n\x1b[33m[Connection lost. Reconnecting in ${delay / 1000} s.]\x1b[0m\r\n`);
      setTimeout(connect, delay);
      delay = Math.min(delay * 2, 30000);
    };
  }

  form.addEventListener('submit', (e) => {
    e.preventDefault();
    if (waiting) {
      connect();
      return;
    }
    if (!socket || socket.readyState !== WebSocket.OPEN) return;
    const text = line.value;
    const secret = line.type === 'password';
    socket.send(text);
    // The server does not echo; show what was typed, as a terminal would.
    term.write((secret ? '' : text) + '\r\n');
    if (!secret && text !== '' && history[history.length - 1] !== text) history.push(text);
    recall = history.length;
    draft = '';
    line.value = '';
  });

  line.addEventListener('keydown', (e) => {
    if (line.type === 'password' || (e.key !== 'ArrowUp' && e.key !== 'ArrowDown')) return;
    e.preventDefault();
    if (recall === history.length) draft = line.value;
    recall = Math.max(0, Math.min(history.length, recall + (e.key === 'ArrowUp' ? -1 : 1)));
    line.value = recall === history.length ? draft : history[recall];
  });

  document.getElementById('terminal').addEventListener('click', () => line.focus());
  connect();
})();
