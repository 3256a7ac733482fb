#!/usr/bin/env python3
"""Writes the app's start-up layout list: what one start of the sign-in window runs and reads.

    python3 cmake/startup_order.py build/bin/tandro Sources/TandroMac/App/startup-order.txt

Runs the program once under callgrind, signed out, offscreen, until it quits after its first
usable frame, and lists the program's own functions it ran. Beside them go the data a start
reads wherever it lies: every resource tree and name table (each resource lookup walks all of
them), every class's meta-object tables (type registration reads them), and the compiled views
the QML engine loaded (a second start under gdb records them). The linker lays these out first,
side by side, so the start maps a few hundred kilobytes of the program instead of most of it.
Run it again after large changes to the views or the start; names that no longer exist are
passed over by the linker.
"""

import os
import re
import subprocess
import sys
import tempfile


def signed_out_start():
    """The environment of a signed-out start that quits after its first usable frame."""
    home = tempfile.mkdtemp(prefix="tandro-order-")
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("XDG_", "QT_QPA", "QT_QUICK_BACKEND", "TDX_", "TANDRO_", "DISPLAY", "WAYLAND"))}
    env.update(HOME=home, XDG_DATA_HOME=home + "/data", XDG_CACHE_HOME=home + "/cache",
               XDG_CONFIG_HOME=home + "/config", XDG_STATE_HOME=home + "/state", XDG_RUNTIME_DIR=home,
               QT_QPA_PLATFORM="offscreen", QT_QUICK_BACKEND="software", TDX_SMOKE="exit",
               TANDRO_API_BASE="http://127.0.0.1:9/v1")
    return env


def run_callgrind(program, out):
    subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", "--dump-instr=no",
                    "--callgrind-out-file=" + out, program],
                   env=signed_out_start(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                   timeout=600)


def views_loaded(program):
    """The views whose compiled form the QML engine took: the third argument of both of its
    type loader's entries for a compiled unit points at the unit's record, whose first field is
    the view's data."""
    script = ["set pagination off", "set breakpoint pending on"]
    for entry in ("QQmlTypeLoader::loadWithCachedUnit", "QQmlTypeLoader::setCachedUnit"):
        script += ["break " + entry, "commands", "silent", "info symbol *(void **)$rdx", "continue", "end"]
    script.append("run")
    with tempfile.NamedTemporaryFile("w", suffix=".gdb", delete=False) as f:
        f.write("\n".join(script) + "\n")
    try:
        out = subprocess.run(["gdb", "-batch", "-nx", "-x", f.name, program], env=signed_out_start(),
                             capture_output=True, text=True, timeout=600).stdout
    finally:
        os.unlink(f.name)
    return set(re.findall(r"QmlCacheGeneratedCode::(_qt_qml_\w+?_qml)::qmlData", out))


def functions_run(profile, program):
    """Mangled names of the functions callgrind counted in the program itself."""
    objects, functions = {}, {}
    current = None
    found = set()

    def named(token, table):
        m = re.match(r"\((\d+)\)(?: (.*))?", token)
        if not m:
            return token
        if m.group(2) is not None:
            table[m.group(1)] = m.group(2)
        return table.get(m.group(1))

    target = os.path.realpath(program)
    for line in open(profile, encoding="utf-8", errors="replace"):
        if line.startswith("ob="):
            current = named(line[3:].strip(), objects)
        elif line.startswith("cob="):
            named(line[4:].strip(), objects)
        elif line.startswith("cfn="):
            named(line[4:].strip(), functions)
        elif line.startswith("fn="):
            name = named(line[3:].strip(), functions)
            if current and os.path.realpath(current) == target and name and not name.startswith(("0x", "(")):
                found.add(name)
    return found


def data_read(program, views):
    """The data symbols a start reads, by the rules in the module comment."""
    symbols = subprocess.run(["nm", "--defined-only", program], capture_output=True, text=True, check=True).stdout
    tables, compiled = set(), []
    for line in symbols.splitlines():
        fields = line.split()
        if len(fields) != 3 or fields[1] not in "rRdD":
            continue
        name = fields[2]
        if name in ("qt_resource_struct", "qt_resource_name") or re.search(r"qt_meta_(string)?data_", name):
            tables.add(name)
        else:
            m = re.match(r"_ZN21QmlCacheGeneratedCode\d+(_qt_qml_\w+?_qml)7qmlDataE$", name)
            if m and m.group(1) in views:
                compiled.append(name)
    return sorted(tables) + sorted(compiled)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    program, out = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as scratch:
        profile = os.path.join(scratch, "callgrind.out")
        run_callgrind(program, profile)
        ran = functions_run(profile, program)
    # Static constructors first: they run before anything else, one per object file.
    order = sorted(ran, key=lambda n: (not n.startswith("_GLOBAL__sub_I"), n)) + data_read(program, views_loaded(program))
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(order) + "\n")
    print(f"{out}: {len(ran)} functions, {len(order) - len(ran)} data symbols")


if __name__ == "__main__":
    main()
