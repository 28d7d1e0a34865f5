#!/usr/bin/python3
"""The web client in a real browser: headless Chromium opens the page that
lodestar serves, creates an account, enters the game, looks, and talks with a
player connected over plain TCP. On failure a screenshot, the page's text and
the server's log are kept in the output directory.

usage: browser_test.py --binary build/asan/src/server/lodestar --out DIR
"""
import argparse
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

WAIT = 15  # seconds any one step may take
ZONE = """Zone: Test Zone
 Ref: TEST
%%
  Ref: ROOM
 Name: The Test Room
Exits:
Start:

A bare room for tests.
"""
PROMPT = b"\x1b[35m>"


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


class Failure(Exception):
    pass


def until(what, check, within=WAIT):
    end = time.monotonic() + within
    while time.monotonic() < end:
        if check():
            return
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


class Player:
    """A terminal over plain TCP."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=WAIT)
        self.got = b""

    def read_until(self, want):
        end = time.monotonic() + WAIT
        while want not in self.got:
            self.sock.settimeout(max(0.01, end - time.monotonic()))
            try:
                data = self.sock.recv(4096)
            except socket.timeout:
                data = None
            if not data:
                raise Failure(f"TCP player: no {want!r}; got {self.got!r}")
            self.got += data
        at = self.got.index(want) + len(want)
        seen, self.got = self.got[:at], self.got[at:]
        return seen

    def answer(self, line, want):
        self.sock.sendall(line.encode() + b"\n")
        return self.read_until(want.encode())


class Page:
    def __init__(self, url, chrome):
        options = webdriver.ChromeOptions()
        options.binary_location = chrome
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                    "--window-size=1200,1000"):
            options.add_argument(arg)
        self.driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")),
                                       options=options)
        self.driver.set_page_load_timeout(WAIT)
        self.driver.get(url)

    def text(self):
        return self.driver.execute_script(
            "const r = document.querySelector('.xterm-rows'); return r ? r.innerText : '';")

    def wait_text(self, want, count=1):
        until(f"{want!r} on the page", lambda: self.text().count(want) >= count)

    def line(self):
        return self.driver.find_element(By.ID, "line")

    def type(self, text, then):
        self.line().send_keys(text + Keys.ENTER)
        self.wait_text(then)


def run(args, out):
    data = tempfile.mkdtemp(prefix="browser_test.")
    os.makedirs(os.path.join(data, "zones"))
    os.makedirs(os.path.join(data, "players"))
    with open(os.path.join(data, "zones", "test.ykd"), "w") as f:
        f.write(ZONE)
    log_path = os.path.join(data, "lodestar.log")
    server, log, page = None, None, None
    try:
        # Another process may take a port between our look and the server's bind.
        for _ in range(5):
            port, web = free_port(), free_port()
            with open(os.path.join(data, "config.ykd"), "w") as f:
                f.write(f"Server.Port: {port}\nServer.WebPort: {web}\nTelnet.Negotiate: true\n"
                        "Stats.Rate: 0s\n\nWelcome!\n")
            log = open(log_path, "wb")
            server = subprocess.Popen([args.binary, os.path.join(data, "config.ykd")], stderr=log)
            until("the server to listen or exit",
                  lambda: server.poll() is not None
                  or b"Accepting connections on:" in open(log_path, "rb").read())
            if server.poll() is None:
                break
            log.close()
        else:
            raise Failure("the server did not start")

        bob = Player(port)
        bob.read_until(PROMPT)
        for line, want in (("", "new account ID"), ("account0002", "Enter a password"),
                           ("password0002", "password again"), ("password0002", "name for"),
                           ("Bob", "male or female?"), ("m", "Select an option:"),
                           ("1", "The Test Room")):
            bob.answer(line, want)
        bob.read_until(PROMPT)

        page = Page(f"http://127.0.0.1:{web}/", args.chrome)
        page.wait_text("Enter your account ID")
        page.type("", "new account ID")
        page.type("account0001", "Enter a password")
        if page.line().get_attribute("type") != "password":
            raise Failure("the input shows what is typed at the password question")
        page.type("password0001", "password again")
        page.type("password0001", "name for your character")
        if page.line().get_attribute("type") != "text":
            raise Failure("the input still hides what is typed after the password questions")
        if "password0001" in page.text():
            raise Failure("the password shows on the page")
        page.type("Alice", "male or female?")
        page.type("f", "Select an option:")
        page.type("1", "The Test Room")
        bob.read_until(b"Alice emerges coughing and spluttering.")

        page.type("LOOK", "LOOK")
        page.wait_text("The Test Room", 2)
        bob.read_until(b"Alice starts looking around.")

        page.type("SAY hello from the browser", "You say: hello from the browser")
        bob.read_until(b"Alice says: hello from the browser")
        bob.answer("SAY hi there, web player", "You say: hi there, web player")
        page.wait_text("Bob says: hi there, web player")

        # Up recalls the last line typed.
        page.line().send_keys(Keys.ARROW_UP)
        if page.line().get_attribute("value") != "SAY hello from the browser":
            raise Failure("history: up gives " + repr(page.line().get_attribute("value")))
        page.line().clear()

        # Leaving ends the session; Enter connects again.
        page.type("QUIT", "Select an option:")
        page.type("0", "Press Enter to connect again.")
        page.line().send_keys(Keys.ENTER)
        until("a greeting after connecting again",
              lambda: "Enter your account ID" in page.text().split("connect again.")[-1])
        return 0
    except Exception as e:  # noqa: BLE001 - any fault fails the test with its evidence
        os.makedirs(out, exist_ok=True)
        print(f"FAILED: {type(e).__name__}: {e}", file=sys.stderr)
        if page:
            page.driver.save_screenshot(os.path.join(out, "page.png"))
            with open(os.path.join(out, "page.txt"), "w") as f:
                f.write(page.text())
        if os.path.exists(log_path):
            shutil.copy(log_path, os.path.join(out, "lodestar.log"))
        print(f"screenshot, page text and server log in {out}", file=sys.stderr)
        return 1
    finally:
        if page:
            page.driver.quit()
        if server and server.poll() is None:
            server.send_signal(signal.SIGKILL)
            server.wait()
        if log:
            log.close()
        shutil.rmtree(data, ignore_errors=True)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--binary", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--chrome", default=shutil.which("chromium") or "/usr/bin/chromium")
    args = p.parse_args()
    sys.exit(run(args, args.out))


if __name__ == "__main__":
    main()
