#!/usr/bin/env python3
"""Splits the sanitizer build's tests into parts by the test program they run.

On a disk too small for every sanitizer test program at once, each part's programs are linked,
run and removed before the next part's take their place. Prints one line per part, three
tab-separated fields: the programs to link (paths under the build folder), a CTest expression for
the part's tests run without the leak check, and one for those run with it. A field with nothing
in it is "-". Tests whose command is no test program (the room server's, scripts) form the first
part, with no program to link: the build of everything else has made what they run.

Usage: sanitizer_parts.py BUILD_DIR LEAK_CHECKED_REGEX SKIPPED_REGEX [PROGRAMS_PER_PART]
"""
import json
import os
import re
import subprocess
import sys


def main() -> int:
    build, leak, skipped = sys.argv[1], re.compile(sys.argv[2]), re.compile(sys.argv[3])
    per_part = int(sys.argv[4]) if len(sys.argv) > 4 else 40
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    # CTest gives no command for a program not made yet: the configure wrote down each one.
    program_of = {}
    with open(os.path.join(build, "test-programs.txt"), encoding="utf-8") as listed:
        for row in listed:
            name, _, program = row.rstrip("\n").partition("\t")
            if program:
                program_of[name] = os.path.abspath(program)
    programs_dir = os.path.join(os.path.abspath(build), "tests") + os.sep
    by_program: dict[str, list[str]] = {}
    others: list[str] = []
    for test in json.loads(listing)["tests"]:
        name = test["name"]
        if skipped.search(name):
            continue
        program = program_of.get(name, "")
        if program.startswith(programs_dir):
            by_program.setdefault(os.path.relpath(program, build), []).append(name)
        else:
            others.append(name)

    def line(programs: list[str], names: list[str]) -> str:
        plain = [n for n in names if not leak.search(n)]
        checked = [n for n in names if leak.search(n)]
        expr = lambda ns: "^(" + "|".join(re.escape(n) for n in ns) + ")$" if ns else "-"
        return "\t".join([" ".join(programs) or "-", expr(plain), expr(checked)])

    if others:
        print(line([], others))
    programs = sorted(by_program)
    for start in range(0, len(programs), per_part):
        part = programs[start:start + per_part]
        print(line(part, [n for p in part for n in by_program[p]]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
