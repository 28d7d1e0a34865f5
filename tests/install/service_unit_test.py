#!/usr/bin/python3
"""The systemd unit as the package installs it: `systemd-analyze verify`
finds nothing wrong (its programs taken from the build tree and its manual
page not looked for, as the installed ones are not on this machine) and `systemd-analyze security` rates it at most
2.5. Skipped, with the reason, where systemd-analyze is missing.

usage: service_unit_test.py --unit build/asan/package/lodestar.service --build build/asan
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from lodestar_session import SKIP

MOST = 2.5


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--unit", required=True)
    p.add_argument("--build", required=True)
    args = p.parse_args()
    if not shutil.which("systemd-analyze"):
        print("SKIP: systemd-analyze is not installed (package systemd): the unit is not verified")
        return SKIP
    with open(args.unit) as f:
        unit = f.read()
    programs = {"/usr/bin/lodestar-check": "src/check/lodestar-check", "/usr/bin/lodestar": "src/server/lodestar"}
    for installed, built in programs.items():
        unit = re.sub(rf"{re.escape(installed)}(?=\s)", os.path.join(os.path.abspath(args.build), built), unit)
    with tempfile.TemporaryDirectory(prefix="service_unit_test.") as tmp:
        path = os.path.join(tmp, "lodestar.service")
        with open(path, "w") as f:
            f.write(unit)
        # --man=no: the unit's manual page comes with the package, not installed here.
        verify = subprocess.run(["systemd-analyze", "verify", "--man=no", path], capture_output=True,
                                text=True)
        said = (verify.stdout + verify.stderr).strip()
        if verify.returncode != 0 or said:
            print(f"FAIL: systemd-analyze verify (status {verify.returncode}):\n{said}")
            return 1
        security = subprocess.run(["systemd-analyze", "security", "--offline=yes", "--no-pager", args.unit],
                                  capture_output=True, text=True)
        level = re.search(r"Overall exposure level for \S+: ([0-9.]+)", security.stdout)
        if not level:
            print(f"FAIL: no exposure level from systemd-analyze security:\n{security.stdout}{security.stderr}")
            return 1
        figure = float(level.group(1))
        print(f"systemd-analyze security: exposure {figure} (at most {MOST})")
        if figure > MOST:
            print(security.stdout)
            return 1
    print("service unit: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
