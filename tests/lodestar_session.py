"""What the Python tests share: free loopback ports, a server process with
its log, and a player over plain TCP."""
import os
import random
import signal
import socket
import subprocess
import time

WAIT = 20  # seconds any one step may take
PROMPT = b"\x1b[35m>"
SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests


class Failure(Exception):
    pass


def check(ok, why):
    if not ok:
        raise Failure(why)


def free_port():
    """A loopback port below the kernel's ephemeral range that was free a moment ago."""
    while True:
        port = random.randint(20000, 32767)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
            return port


def until(what, ready, within=WAIT):
    end = time.monotonic() + within
    while time.monotonic() < end:
        if ready():
            return
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


class Server:
    """lodestar ARGS with its standard error in LOG; `env` adds to the environment."""

    def __init__(self, args, log, env=None, cwd=None):
        self.log = log
        self.out = open(log, "wb")
        self.proc = subprocess.Popen(args, stderr=self.out, cwd=cwd,
                                     env={**os.environ, **(env or {})})
        until("the server to listen", lambda: self.proc.poll() is not None
              or b"Accepting connections on:" in self.text())
        check(self.proc.poll() is None, "the server ended at start-up:\n" + self.text().decode(errors="replace"))

    def text(self):
        with open(self.log, "rb") as f:
            return f.read()

    def signal(self, signo):
        self.proc.send_signal(signo)

    def stop(self, signalled=False):
        """SIGTERM, unless `signalled` says it was sent; the exit status (the
        process is killed after WAIT seconds)."""
        if self.proc.poll() is None:
            if not signalled:
                self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(WAIT)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.out.close()
        return self.proc.returncode


class Player:
    """A terminal over plain TCP."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
        self.got = b""
        self.read_until(PROMPT)

    def read_until(self, want):
        if isinstance(want, str):
            want = want.encode()
        end = time.monotonic() + WAIT
        while want not in self.got:
            self.sock.settimeout(max(0.01, end - time.monotonic()))
            try:
                data = self.sock.recv(65536)
            except socket.timeout:
                data = None
            if not data:
                raise Failure(f"player: no {want!r}; got {self.got[-2000:]!r}")
            self.got += data
        at = self.got.index(want) + len(want)
        seen, self.got = self.got[:at], self.got[at:]
        return seen.decode(errors="replace")

    def answer(self, line, want):
        self.sock.sendall(line.encode() + b"\n")
        return self.read_until(want)

    def create(self, account, password, name):
        """A new account, then into the game."""
        for line, want in (("", "new account ID"), (account, "Enter a password"),
                           (password, "password again"), (password, "name for"),
                           (name, "male or female?"), ("f", "Select an option:")):
            self.answer(line, want)
        self.answer("1", PROMPT)

    def login(self, account, password):
        """An existing account into the game; what entering showed."""
        self.answer(account, "Enter the password")
        self.answer(password, "Select an option:")
        return self.answer("1", PROMPT)

    def close(self):
        self.sock.close()
