#!/usr/bin/python3
"""The web client in a real browser: headless Chromium opens the page that
lodestar serves, creates an account, enters the game, looks, and talks with a
player connected over plain TCP; at a phone's size and a desktop's, the game
fits the terminal; scrolling, reconnecting after a restart, the live region
and an axe-core audit. On failure screenshots of both layouts, the page's
text and the server's log are kept in the output directory.

usage: browser_test.py --binary build/asan/src/server/lodestar --out DIR
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from lodestar_session import PROMPT, WAIT, Failure, Player, free_port, until
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

ZONE = """Zone: Test Zone
 Ref: TEST
%%
  Ref: ROOM
 Name: The Test Room
Exits: N→HALL
Start:

A bare room for tests. Its walls are lined with barrows, crates of chandlery,
coils of rope and a password written on a slate, so that a description runs
over several lines wherever the terminal folds it, at any width from a phone's
to a desktop's, and a word split by the terminal would show.
%%
  Ref: HALL
 Name: The Long Hall
Exits: S→ROOM

A long hall.
"""
PHONE, DESKTOP = (390, 844), (1400, 900)
AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                   "../../web/node_modules/axe-core/axe.min.js")


class Page:
    def __init__(self, url, chrome):
        options = webdriver.ChromeOptions()
        options.binary_location = chrome
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                    "--window-size=%d,%d" % PHONE):
            options.add_argument(arg)
        self.driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")),
                                       options=options)
        self.driver.set_page_load_timeout(WAIT)
        self.driver.set_script_timeout(WAIT)
        self.driver.get(url)
        self.shots = {}  # layout name: screenshot (PNG)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def text(self):
        """Every line of the terminal's buffer, scrollback included."""
        return "\n".join(line for line, _ in self.buffer())

    def buffer(self):
        """The terminal's buffer: (text, wrapped) for each line."""
        return self.js("""
            const b = window.lodestarTerminal.buffer.active, out = [];
            for (let i = 0; i < b.length; ++i) {
              const l = b.getLine(i);
              out.push([l.translateToString(true), l.isWrapped]);
            }
            return out;""")

    def columns(self):
        return self.js("return window.lodestarTerminal.cols;")

    def scrolled_up(self):
        return self.js("const b = window.lodestarTerminal.buffer.active;"
                       "return b.viewportY < b.baseY;")

    def log(self):
        """The lines of the live region, in order."""
        return self.js("return [...document.querySelectorAll('#log p')].map(p => p.textContent);")

    def resize(self, name, size):
        self.driver.set_window_size(*size)
        until(f"the terminal to fit {name}", lambda: self.js(
            "return window.innerWidth;") == size[0] and self.columns() > 20)
        time.sleep(0.3)  # the fit after the resize event

    def audit(self, where):
        """Runs axe-core on the page; a Failure listing the violations found."""
        if not self.js("return !!window.axe;"):
            with open(AXE) as f:
                self.js(f.read())
        found = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document, {resultTypes: ['violations']})"
            ".then(r => done(r.violations.map(v => v.id + ': ' + v.help + ' ' +"
            " v.nodes.map(n => n.target.join(' ')).join(', '))))"
            ".catch(e => done(['axe failed: ' + e]));")
        if found:
            raise Failure(f"accessibility violations at {where}: " + "; ".join(found))

    def wait_text(self, want, count=1):
        """Waits for `count` of `want` in the terminal, lines joined (the
        server folds its lines to the terminal's width)."""
        until(f"{want!r} on the page", lambda: self.joined().count(want) >= count)

    def joined(self):
        return " ".join(self.text().split())

    def line(self):
        return self.driver.find_element(By.ID, "line")

    def type(self, text, then):
        """Types `text` and Enter, then waits for one more `then` on the page."""
        seen = self.joined().count(then)
        self.line().send_keys(text + Keys.ENTER)
        self.wait_text(then, seen + 1)


def fits(page, what, start):
    """Fails unless every line of the buffer from `start` on fits the terminal
    unwrapped (so no word was split by the terminal)."""
    cols = page.columns()
    lines = page.buffer()[start:]
    for text, wrapped in lines:
        if wrapped or len(text) > cols:
            raise Failure(f"{what} at {cols} columns: a line does not fit: {text!r}")
    return max(len(t) for t, _ in lines)


def run(args, out):
    data = tempfile.mkdtemp(prefix="browser_test.")
    os.makedirs(os.path.join(data, "zones"))
    os.makedirs(os.path.join(data, "players"))
    with open(os.path.join(data, "zones", "test.ykd"), "w") as f:
        f.write(ZONE)
    help_file = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../data/help.ykd")
    if os.path.exists(help_file):
        shutil.copy(help_file, os.path.join(data, "help.ykd"))
    log_path = os.path.join(data, "lodestar.log")
    server, log, page = None, None, None

    def start():
        nonlocal server, log
        log = open(log_path, "ab")
        server = subprocess.Popen([args.binary, os.path.join(data, "config.ykd")], stderr=log)
        until("the server to listen or exit",
              lambda: server.poll() is not None
              or open(log_path, "rb").read().count(b"Accepting connections on:") > starts)
        return server.poll() is None

    try:
        # Another process may take a port between our look and the server's bind.
        starts = 0
        for _ in range(5):
            port, web = free_port(), free_port()
            with open(os.path.join(data, "config.ykd"), "w") as f:
                f.write(f"Server.Port: {port}\nServer.WebPort: {web}\nTelnet.Negotiate: true\n"
                        "Stats.Rate: 0s\n\nWelcome!\n")
            if start():
                break
            log.close()
        else:
            raise Failure("the server did not start")
        starts = 1

        bob = Player(port)  # at the greeting's prompt
        for line, want in (("", "new account ID"), ("account0002", "Enter a password"),
                           ("password0002", "password again"), ("password0002", "name for"),
                           ("Bob", "male or female?"), ("m", "Select an option:"),
                           ("1", "The Test Room")):
            bob.answer(line, want)
        bob.read_until(PROMPT)

        page = Page(f"http://127.0.0.1:{web}/", args.chrome)
        page.wait_text("Enter your account ID")
        page.shots["phone"] = page.driver.get_screenshot_as_png()
        page.audit("the greeting")
        page.type("", "new account ID")
        page.type("account0001", "Enter a password")
        if page.line().get_attribute("type") != "password":
            raise Failure("the input shows what is typed at the password question")
        page.audit("the password question")
        page.type("password0001", "password again")
        page.type("password0001", "name for your character")
        if page.line().get_attribute("type") != "text":
            raise Failure("the input still hides what is typed after the password questions")
        if "password0001" in page.text() or any("password0001" in l for l in page.log()):
            raise Failure("the password shows on the page")
        page.type("Alice", "male or female?")
        page.type("f", "Select an option:")
        page.type("1", "The Test Room")
        bob.read_until(b"Alice emerges coughing and spluttering.")

        # The exits are buttons that fit a thumb.
        until("the exit buttons", lambda: page.js(
            "return [...document.querySelectorAll('#exits button')].map(b => b.textContent);")
            == ["north"])
        north = page.driver.find_element(By.CSS_SELECTOR, "#exits button")
        if north.size["width"] < 44 or north.size["height"] < 44:
            raise Failure(f"the exit button is too small for a thumb: {north.size}")
        north.click()
        page.wait_text("The Long Hall")
        until("the way back", lambda: page.js(
            "return [...document.querySelectorAll('#exits button')].map(b => b.textContent);")
            == ["south"])
        page.driver.find_element(By.CSS_SELECTOR, "#exits button").click()
        page.wait_text("The Test Room", 2)
        page.audit("the game")

        # At a phone's width and a desktop's, LOOK and HELP fold to the terminal.
        widest = {}
        for name, size in (("phone", PHONE), ("desktop", DESKTOP)):
            page.resize(name, size)
            start_line = len(page.buffer())
            page.type("LOOK", "The Test Room")
            page.type("HELP", "Accounts")
            widest[name] = fits(page, f"LOOK and HELP on a {name}", start_line)
            page.shots[name] = page.driver.get_screenshot_as_png()
        if widest["desktop"] <= 80:
            raise Failure(f"the desktop's {page.columns()} columns are not used: {widest}")
        page.resize("phone", PHONE)

        page.type("LOOK", "The Test Room")
        bob.read_until(b"Alice starts looking around.")

        page.type("SAY hello from the browser", "You say: hello from the browser")
        bob.read_until(b"Alice says: hello from the browser")
        # Words about a password change nothing: only WILL ECHO hides the input.
        bob.answer("SAY did you change your password yet", "You say: did you change")
        page.wait_text("Bob says: did you change your password yet")
        if page.line().get_attribute("type") != "text":
            raise Failure("a chat line mentioning a password hid the input")
        page.type("LOOK", "The Test Room")

        # Scrolled up, output arrives and the view stays; the control jumps back.
        page.type("HELP", "Accounts")
        origin = ScrollOrigin.from_element(page.driver.find_element(By.ID, "terminal"))
        ActionChains(page.driver).scroll_from_origin(origin, 0, -400).perform()
        until("the view to scroll up", page.scrolled_up)
        below = page.driver.find_element(By.ID, "below")
        bob.answer("SAY while you read", "You say: while you read")
        until("the new output", lambda: any("while you read" in l for l in page.log()))
        until("the new-output control", below.is_displayed)
        if not page.scrolled_up():
            raise Failure("new output scrolled the view down while the reader was reading")
        below.click()
        until("the view back at the bottom", lambda: not page.scrolled_up())
        if below.is_displayed():
            raise Failure("the new-output control stays after jumping back")
        ActionChains(page.driver).scroll_from_origin(origin, 0, -400).perform()
        until("the view to scroll up again", page.scrolled_up)
        page.type("SAY back down", "You say: back down")
        until("sending a line to jump back", lambda: not page.scrolled_up())

        # A burst of 50 lines reaches the live region whole and in order.
        burst = [f"burst line {i:02d}" for i in range(50)]
        bob.sock.sendall("".join(f"SAY {b}\n" for b in burst).encode())
        said = lambda: [l for l in page.log() if l.startswith("Bob says: burst line")]
        until("the burst in the live region", lambda: len(said()) >= 50)
        if said() != [f"Bob says: {b}" for b in burst]:
            raise Failure(f"the live region holds the burst as {said()!r}")
        for _ in burst:
            bob.read_until(b"You say: burst line")

        # The server stops and starts again: the page reconnects by itself
        # and the draft in the input survives.
        page.line().send_keys("a draft")
        server.send_signal(signal.SIGTERM)
        if server.wait(timeout=WAIT) != 0:
            raise Failure("the server did not stop cleanly")
        log.close()
        until("the page to see the server go", lambda: "Reconnecting in" in page.text())
        if not start():
            raise Failure("the server did not start again")
        until("the page to reconnect", lambda: "Enter your account ID" in
              page.text().split("Reconnecting in")[-1])
        if page.line().get_attribute("value") != "a draft":
            raise Failure("the draft did not survive the reconnection: " +
                          repr(page.line().get_attribute("value")))
        page.line().clear()

        # History survives a reload and never holds a password.
        page.driver.refresh()
        page.wait_text("Enter your account ID")
        page.line().send_keys(Keys.ARROW_UP)
        if page.line().get_attribute("value") != "SAY back down":
            raise Failure("history: up gives " + repr(page.line().get_attribute("value")))
        page.line().clear()
        if "password0001" in json.dumps(page.js("return {...localStorage};")):
            raise Failure("a password was kept in the history")

        # Leaving ends the session and stays ended; Enter connects again.
        page.type("account0001", "Enter the password")
        page.type("password0001", "Select an option:")
        page.type("0", "Session ended.")
        time.sleep(1.5)
        if "Enter your account ID" in page.text().split("Session ended.")[-1]:
            raise Failure("the page connected again by itself after the player left")
        page.line().send_keys(Keys.ENTER)
        until("a greeting after connecting again",
              lambda: "Enter your account ID" in page.text().split("Session ended.")[-1])
        return 0
    except Exception as e:  # noqa: BLE001 - any fault fails the test with its evidence
        os.makedirs(out, exist_ok=True)
        print(f"FAILED: {type(e).__name__}: {e}", file=sys.stderr)
        if page:
            page.driver.save_screenshot(os.path.join(out, "page.png"))
            for name, png in page.shots.items():
                with open(os.path.join(out, f"{name}.png"), "wb") as f:
                    f.write(png)
            with open(os.path.join(out, "page.txt"), "w") as f:
                f.write(page.text())
        if os.path.exists(log_path):
            shutil.copy(log_path, os.path.join(out, "lodestar.log"))
        print(f"screenshots, page text and server log in {out}", file=sys.stderr)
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
