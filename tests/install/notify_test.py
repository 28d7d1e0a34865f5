#!/usr/bin/python3
"""What the server tells systemd through NOTIFY_SOCKET (a datagram socket of
the test's own): READY=1 once it accepts connections; on SIGHUP, RELOADING=1,
then READY=1 from the process the reboot execs (the same PID) once it has
taken the player back; STOPPING=1 on SIGTERM. Skipped, with the reason, for a
build without libsystemd.

usage: notify_test.py --binary build/asan/src/server/lodestar --systemd 1|0
"""
import argparse
import os
import signal
import socket
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from lodestar_session import SKIP, WAIT, Failure, Player, Server, check, free_port

ZONE = "Zone: Z\n Ref: Z\n%%\n Ref: ROOM\n Name: A Room\nExits:\nStart:\n\nA room.\n"


def told(sock):
    """The next message's variables."""
    sock.settimeout(WAIT)
    try:
        data = sock.recv(4096).decode()
    except socket.timeout:
        raise Failure("nothing was told within the wait")
    return dict(line.split("=", 1) for line in data.splitlines() if "=" in line)


def run(binary, tmp):
    os.makedirs(os.path.join(tmp, "zones"))
    os.makedirs(os.path.join(tmp, "players"))
    with open(os.path.join(tmp, "zones", "z.ykd"), "w") as f:
        f.write(ZONE)
    port = free_port()
    with open(os.path.join(tmp, "config.ykd"), "w") as f:
        f.write(f"Server.Port: {port}\nStats.Rate: 0s\n\nWelcome!\n")
    path = os.path.join(tmp, "notify")
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
    sock.bind(path)
    server = Server([binary, os.path.join(tmp, "config.ykd")], os.path.join(tmp, "log"),
                    {"NOTIFY_SOCKET": path})
    stopping = False
    try:
        check(told(sock).get("READY") == "1", "no READY=1 at start-up")
        check(b"Accepting connections on:" in server.text(), "READY=1 came before the listener was up")
        p = Player(port)
        p.create("account0001", "password0001", "Ann")
        server.signal(signal.SIGHUP)
        check(told(sock).get("RELOADING") == "1", "no RELOADING=1 at the reboot")
        p.read_until("The world has been rebooted.")
        check(told(sock).get("READY") == "1", "no READY=1 after the reboot")
        check(server.proc.poll() is None and b"Reboot: taking back 1 connections" in server.text(),
              "the reboot's new process did not take the player back")
        server.signal(signal.SIGTERM)
        stopping = True
        check(told(sock).get("STOPPING") == "1", "no STOPPING=1 at the stop")
        p.close()
    finally:
        status = server.stop(signalled=stopping)
        sock.close()
    check(status == 0, f"the server stopped with status {status}")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--binary", required=True)
    p.add_argument("--systemd", required=True)
    args = p.parse_args()
    if args.systemd != "1":
        print("SKIP: built without libsystemd (libsystemd-dev): the server tells systemd nothing")
        return SKIP
    with tempfile.TemporaryDirectory(prefix="notify_test.") as tmp:
        try:
            run(args.binary, tmp)
        except Failure as e:
            print("FAIL:", e)
            return 1
    print("readiness, reload and stop told: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
