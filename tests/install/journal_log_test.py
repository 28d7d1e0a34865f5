#!/usr/bin/python3
"""Log lines under the systemd journal: with Debug.JournalLog and standard
error the stream JOURNAL_STREAM names, the date and time are left out once
the configuration is read; without the setting, or when JOURNAL_STREAM names
another stream, every line keeps them.

usage: journal_log_test.py --binary build/asan/src/server/lodestar
"""
import argparse
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from lodestar_session import Failure, Server, check, free_port

ZONE = "Zone: Z\n Ref: Z\n%%\n Ref: ROOM\n Name: A Room\nExits:\nStart:\n\nA room.\n"
DATED = re.compile(r"^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d")


def lines(binary, data, setting, journal):
    """The log lines of one start and stop; `journal`: JOURNAL_STREAM names
    the log file (True), another file (False) or is unset (None)."""
    with open(os.path.join(data, "config.ykd"), "w") as f:
        f.write(f"Server.Port: {free_port()}\nStats.Rate: 0s\n{setting}\n\nWelcome!\n")
    log = os.path.join(data, "log")
    open(log, "w").close()
    env = {}
    if journal is not None:
        st = os.stat(log if journal else os.path.join(data, "config.ykd"))
        env["JOURNAL_STREAM"] = f"{st.st_dev}:{st.st_ino}"
    server = Server([binary, os.path.join(data, "config.ykd")], log, env)
    check(server.stop() == 0, "the server did not stop with status 0")
    return server.text().decode().splitlines()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--binary", required=True)
    args = p.parse_args()
    with tempfile.TemporaryDirectory(prefix="journal_log_test.") as data:
        os.makedirs(os.path.join(data, "zones"))
        os.makedirs(os.path.join(data, "players"))
        with open(os.path.join(data, "zones", "z.ykd"), "w") as f:
            f.write(ZONE)
        try:
            got = lines(args.binary, data, "Debug.JournalLog: true", True)
            check(DATED.match(got[0]) and "Server started" in got[0],
                  f"the first line, before the configuration is read, lost its time: {got[0]!r}")
            path = [l for l in got if "Data Path:" in l]
            check(path and re.match(r"^init\.cpp:\d+: Data Path: ", path[0]),
                  f"the long format under the journal is not file:line and the message: {path!r}")
            check("Server stopped." in got, f"the short format under the journal is not the message alone: {got[-3:]!r}")
            later = got[got.index(path[0]):]
            check(not any(DATED.match(l) for l in later), f"a dated line under the journal: {later!r}")
            for setting, journal in (("Debug.JournalLog: true", False), ("Debug.JournalLog: true", None),
                                     ("", True)):
                got = lines(args.binary, data, setting, journal)
                undated = [l for l in got if not DATED.match(l)]
                check(not undated, f"{setting or 'no setting'}, JOURNAL_STREAM {journal}: lines without "
                      f"date and time: {undated!r}")
        except Failure as e:
            print("FAIL:", e)
            return 1
    print("journal log lines: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
