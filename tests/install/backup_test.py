#!/usr/bin/python3
"""lodestar-backup on a running server: players keep saving while copies are
taken; only the last N copies stay; the newest is restored into a fresh data
directory, where every player logs back in with what they carried.

usage: backup_test.py --binary build/asan/src/server/lodestar --backup scripts/lodestar-backup
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from lodestar_session import Failure, Player, Server, check, free_port

PLAYERS = 6
# A hall with a token for each player, each answering to its own number; the
# one picked up is a copy (a spawning reset), which a save keeps.
ZONE = ("Zone: Test Zone\n Ref: TEST\n%%\n      Ref: HALL\n     Name: The Hall\n    Exits:\n"
        "    Start:\nInventory: " + " ".join(f"T{i}" for i in range(PLAYERS)) + "\n\nA plain hall.\n"
        + "".join(f"%%\n  Ref: T{i}\n Name: token number {i}\nAlias: TOKEN{i}\nReset: AFTER→1H SPAWN\n\nA token.\n"
                  for i in range(PLAYERS)))
KEEP = 2


def data_dir(root, port):
    os.makedirs(os.path.join(root, "zones"))
    with open(os.path.join(root, "zones", "test.ykd"), "w") as f:
        f.write(ZONE)
    with open(os.path.join(root, "config.ykd"), "w") as f:
        f.write(f"Server.Port: {port}\nStats.Rate: 0s\nLogin.FailDelay: 0s\n\nWelcome!\n")
    return os.path.join(root, "config.ykd")


def account(i):
    return f"account{i:04d}"


def run(args, tmp):
    port = free_port()
    live = os.path.join(tmp, "live")
    config = data_dir(live, port)
    os.makedirs(os.path.join(live, "players"))
    backups = os.path.join(tmp, "backups")
    server = Server([args.binary, config], os.path.join(tmp, "live.log"))
    players = []
    try:
        for i in range(PLAYERS):
            p = Player(port)
            p.create(account(i), "password0001", f"Player{chr(65 + i)}")
            p.answer(f"GET TOKEN{i}", f"You get token number {i}")
            p.read_until(b"\x1b[35m>")
            players.append(p)

        stop = threading.Event()
        saves = [0] * PLAYERS
        errors = []

        def keep_saving(i):
            try:
                while not stop.is_set():
                    players[i].answer("SAVE", "\x1b[35m>")
                    saves[i] += 1
            except Exception as e:  # reported by the main thread
                errors.append(e)

        threads = [threading.Thread(target=keep_saving, args=(i,)) for i in range(PLAYERS)]
        for t in threads:
            t.start()
        made = []
        try:
            for _ in range(KEEP + 2):
                out = subprocess.run([args.backup, "-d", live, "-o", backups, "-k", str(KEEP)],
                                     capture_output=True, text=True, timeout=60)
                check(out.returncode == 0, f"lodestar-backup failed: {out.stderr}")
                made.append(out.stdout.strip())
        finally:
            stop.set()
            for t in threads:
                t.join()
        check(not errors, f"a player failed while saving: {errors}")
        check(all(n > 0 for n in saves), f"not every player saved during the backups: {saves}")
        kept = sorted(glob.glob(os.path.join(backups, "players-*.tar.gz")))
        check(kept == sorted(made[-KEEP:]), f"kept {kept}, expected the last {KEEP} of {made}")
        check(not glob.glob(os.path.join(live, ".backup.*")), "a snapshot was left in the data directory")
        check(oct(os.stat(kept[-1]).st_mode & 0o777) == "0o600", "the archive is readable by others")
    finally:
        for p in players:
            p.close()
        server.stop()

    fresh = os.path.join(tmp, "fresh")
    config = data_dir(fresh, port)
    out = subprocess.run([args.backup, "--restore", made[-1], "-d", fresh], capture_output=True,
                         text=True, timeout=60)
    check(out.returncode == 0, f"the restore failed: {out.stderr}")
    check(f"restored {PLAYERS} player files" in out.stdout, f"the restore said: {out.stdout!r}")
    server = Server([args.binary, config], os.path.join(tmp, "fresh.log"))
    try:
        for i in range(PLAYERS):
            p = Player(port)
            p.login(account(i), "password0001")
            p.answer("INVENTORY", "You are currently carrying:")
            inventory = p.read_until("\x1b[35m>")
            held = sorted(set(re.findall(r"token number \d", inventory)))
            check(held == [f"token number {i}"], f"{account(i)} came back with {held}: {inventory!r}")
            p.close()
    finally:
        check(server.stop() == 0, "the restored server did not stop with status 0")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--binary", required=True)
    p.add_argument("--backup", required=True)
    args = p.parse_args()
    tmp = tempfile.mkdtemp(prefix="backup_test.")
    try:
        run(args, tmp)
    except Failure as e:
        print("FAIL:", e)
        print("(kept", tmp, "with the logs)")
        return 1
    shutil.rmtree(tmp)
    print("backup under load and restore: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
