#!/usr/bin/python3
"""The Debian package of a build: CPack makes it, `dpkg-deb --contents` holds
exactly the expected files, its control data has the dependencies of the
linked libraries, the conffile and the maintainer scripts; then the package, unpacked into a temporary root (never installed),
checks and serves the shipped world from there: a player creates an account,
plays, is kept through a reboot (SIGHUP, the same process) and is saved at
the stop.

lintian is left to `make package`, on the release build's package: on the
sanitizer build's it takes half a minute, and what it looks at besides the
programs (the files, links, control data and scripts) is the same in both.

usage: package_test.py --build build/asan --source .
"""
import argparse
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from lodestar_session import Failure, Player, Server, check, free_port

WEB = ["index.html", "client.js", "telnet.js", "client.css", "xterm.js", "xterm.css", "addon-fit.js"]
LINKS = {
    "var/lib/lodestar/config.ykd": "/etc/lodestar/config.ykd",
    "var/lib/lodestar/zones": "/usr/share/lodestar/zones",
    "var/lib/lodestar/help.ykd": "/usr/share/lodestar/help.ykd",
    "var/lib/lodestar/socials.ykd": "/usr/share/lodestar/socials.ykd",
}


def expected(source):
    """Every file and link the package holds (links with their targets), and its directories."""
    files = {"usr/bin/lodestar", "usr/bin/lodestar-check", "usr/sbin/lodestar-backup",
             "etc/lodestar/config.ykd", "lib/systemd/system/lodestar.service",
             "usr/share/lodestar/help.ykd", "usr/share/lodestar/socials.ykd",
             "usr/share/doc/lodestar/copyright", "usr/share/doc/lodestar/changelog.gz",
             "usr/share/doc/lodestar/README.md", "usr/share/doc/lodestar/zones.md",
             "usr/share/man/man8/lodestar.8.gz", "usr/share/man/man1/lodestar-check.1.gz",
             "usr/share/man/man8/lodestar-backup.8.gz"}
    files |= {"usr/share/lodestar/web/" + n for n in WEB}
    files |= {"usr/share/lodestar/zones/" + os.path.basename(z)
              for z in glob.glob(os.path.join(source, "data", "zones", "*.ykd"))}
    entries = {f: None for f in files} | LINKS
    dirs = set()
    for path in entries:
        parts = path.split("/")[:-1]
        dirs |= {"/".join(parts[:i]) for i in range(1, len(parts) + 1)}
    return entries, dirs


def contents(deb):
    """The package's files and links (with targets), and its directories, from dpkg-deb --contents."""
    out = subprocess.run(["dpkg-deb", "--contents", deb], check=True, capture_output=True,
                         text=True).stdout
    entries, dirs = {}, set()
    for line in out.splitlines():
        mode, owner, _, _, _, path = line.split(maxsplit=5)
        check(owner == "root/root", f"{path} is owned by {owner}")
        target = None
        if mode.startswith("l"):
            path, target = path.split(" -> ")
        path = path.removeprefix("./").rstrip("/")
        if not path:
            continue
        if mode.startswith("d"):
            dirs.add(path)
        else:
            entries[path] = target
    return entries, dirs


def pack(build, out):
    # Uncompressed: the sanitizer build's programs are large, and xz would
    # take minutes (`make package` compresses the release build's).
    result = subprocess.run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out,
                             "-D", f"CPACK_OUTPUT_FILE_PREFIX={out}",
                             "-D", "CPACK_DEBIAN_COMPRESSION_TYPE=none"],
                            capture_output=True, text=True, timeout=300)
    check(result.returncode == 0, f"cpack failed:\n{result.stdout}\n{result.stderr}")
    debs = glob.glob(os.path.join(out, "lodestar_*.deb"))
    check(len(debs) == 1, f"cpack made {debs}")
    return debs[0]


def control(deb, tmp):
    info = os.path.join(tmp, "DEBIAN")
    subprocess.run(["dpkg-deb", "-e", deb, info], check=True)
    depends = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], check=True, capture_output=True,
                             text=True).stdout
    # From dpkg-shlibdeps: a package for each library the programs link.
    for lib in ("libc6", "libstdc++6", "libssl3", "libspdlog1.10", "libre2-9", "adduser", "procps"):
        check(re.search(rf"(^|, ){re.escape(lib)}\b", depends), f"Depends lacks {lib}: {depends}")
    with open(os.path.join(info, "conffiles")) as f:
        check(f.read().split() == ["/etc/lodestar/config.ykd"], "conffiles is not the configuration")
    for script in ("postinst", "prerm", "postrm"):
        mode = os.stat(os.path.join(info, script)).st_mode & 0o777
        check(mode == 0o755, f"{script} has mode {oct(mode)}")


def serve(root):
    """The unpacked package serves the shipped world from its own tree: the
    data directory's links, absolute in the package, are pointed into the
    root as an installation would find them."""
    state = os.path.join(root, "var/lib/lodestar")
    for link, target in LINKS.items():
        os.remove(os.path.join(root, link))
        os.symlink(root + target, os.path.join(root, link))
    os.makedirs(os.path.join(state, "players"))  # as postinst makes it
    port, web = free_port(), free_port()
    config = os.path.join(root, "etc/lodestar/config.ykd")
    with open(config) as f:
        text = f.read()
    for key, value in (("Server.Port", port), ("Server.TLSPort", 0), ("Server.WebPort", web),
                       ("Stats.MetricsPort", 0)):
        text, n = re.subn(rf"^{re.escape(key)}: .*$", f"{key}: {value}", text, flags=re.M)
        check(n == 1, f"the shipped configuration has no {key}")
    with open(config, "w") as f:
        f.write(text)

    checked = subprocess.run([os.path.join(root, "usr/bin/lodestar-check"), state],
                             capture_output=True, text=True, timeout=60)
    check(checked.returncode == 0, f"lodestar-check on the unpacked world: {checked.stdout}")

    server = Server([os.path.join(root, "usr/bin/lodestar"), os.path.join(state, "config.ykd")],
                    os.path.join(root, "lodestar.log"), cwd=state)
    try:
        log = server.text().decode()
        check(f"Data Path: {state}\n" in log, "the data directory is not the state directory")
        page = urllib.request.urlopen(f"http://127.0.0.1:{web}/", timeout=10).read()
        with open(os.path.join(root, "usr/share/lodestar/web/index.html"), "rb") as f:
            check(page == f.read(), "the page served is not the installed index.html")
        check("Web client file missing" not in log, "a file of the page was not found")

        p = Player(port)
        p.create("packaged01", "password0001", "Pat")
        p.answer("LOOK", "exits")
        p.answer("INVENTORY", "You are not carrying anything.")
        server.signal(signal.SIGHUP)
        p.read_until("The world has been rebooted.")
        check(server.proc.poll() is None, "the process ended in the reboot")
        check(f"handing 1 connections to {root}/usr/bin/lodestar" in server.text().decode(),
              "the reboot did not exec the unpacked binary")
        p.answer("LOOK", "exits")
        p.close()
    finally:
        status = server.stop()
    check(status == 0, f"the server stopped with status {status}")
    saved = glob.glob(os.path.join(state, "players", "*.ykd"))
    check(len(saved) == 1, f"player files after the stop: {saved}")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True)
    p.add_argument("--source", required=True)
    args = p.parse_args()
    tmp = tempfile.mkdtemp(prefix="package_test.")
    try:
        deb = pack(args.build, os.path.join(tmp, "out"))
        got, got_dirs = contents(deb)
        want, want_dirs = expected(args.source)
        check(got == want, "the package's files differ:\n  extra: "
              f"{sorted(set(got.items()) - set(want.items()))}\n  missing: "
              f"{sorted(set(want.items()) - set(got.items()))}")
        check(got_dirs == want_dirs, f"the package's directories differ: extra "
              f"{sorted(got_dirs - want_dirs)}, missing {sorted(want_dirs - got_dirs)}")
        control(deb, tmp)
        root = os.path.join(tmp, "root")
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        serve(root)
    except Failure as e:
        print("FAIL:", e)
        print("(kept", tmp, ")")
        return 1
    shutil.rmtree(tmp)
    print("package contents and a session from the unpacked tree: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
