#!/usr/bin/env python3
"""Fails when a program or library of the build carries a run-time search path entry that is
empty or relative: the loader reads those from the current folder, so whatever library sits
where the app is started from would be loaded in place of the system's."""
import os
import subprocess
import sys


def search_paths(path):
    out = subprocess.run(["readelf", "-dW", path], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "(RPATH)" in line or "(RUNPATH)" in line:
            start, end = line.find("["), line.rfind("]")
            yield line[start + 1:end]


def is_elf(path):
    try:
        with open(path, "rb") as f:
            return f.read(4) == b"\x7fELF"
    except OSError:
        return False


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    bad = []
    for folder in ("bin", "lib", "tests", "bench", "bench-tools"):
        for root, _, files in os.walk(os.path.join(build, folder)):
            for name in files:
                path = os.path.join(root, name)
                if os.path.islink(path) or not is_elf(path):
                    continue
                for value in search_paths(path):
                    for entry in value.split(":"):
                        if not entry.startswith(("/", "$ORIGIN", "${ORIGIN}")):
                            bad.append(f"{path}: search path [{value}] has the entry '{entry}'")
                            break
    for line in bad:
        print(line)
    if bad:
        print(f"{len(bad)} files would load libraries from the folder the program starts in")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
