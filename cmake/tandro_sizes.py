#!/usr/bin/env python3
"""Writes a header of QML value types from a look's sizes in JSON.

    tandro_sizes.py <sizes.json> <out.h>

The JSON holds {"about": text, "records": [{"type", "qml", "about", "fields"}]}; a field is a
number (a qreal) or {"int": n}. Each record becomes a Q_GADGET registered with QML_VALUE_TYPE
whose fields start at the given values. The header is rewritten only when it changes, so a
configure run does not rebuild what includes it.
"""
import json
import os
import re
import sys

IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
TYPES = ("qreal", "int")


def fail(where, what):
    raise SystemExit(f"tandro_sizes: {where}: {what}")


def field(path, rec, name, value):
    if not IDENT.match(name):
        fail(path, f"{rec}: '{name}' is not a name")
    kind = "qreal"
    if isinstance(value, dict):
        if len(value) != 1 or next(iter(value)) not in TYPES:
            fail(path, f"{rec}.{name}: a typed value is {{\"int\": n}}")
        kind, value = next(iter(value.items()))
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        fail(path, f"{rec}.{name}: {value!r} is not a number")
    if kind == "int" and not isinstance(value, int):
        fail(path, f"{rec}.{name}: {value!r} is not a whole number")
    return f"    TDX_FIELD({kind}, {name}, {value!r})"


def render(path, doc):
    base = os.path.basename(path)
    lines = ["#pragma once", f"// Written from {base} when the build is configured: edit that file.",
             f"// {doc.get('about', '')}".rstrip(), "", '#include "TdxField.h"', "", "#include <QObject>",
             "#include <QQmlEngine>"]
    for rec in doc.get("records", []):
        name, qml = rec.get("type", ""), rec.get("qml", "")
        if not IDENT.match(name) or not IDENT.match(qml):
            fail(path, f"a record needs a type and a qml name (got {name!r}, {qml!r})")
        fields = rec.get("fields")
        if not isinstance(fields, dict) or not fields:
            fail(path, f"{name} has no fields")
        lines += ["", f"// {rec.get('about', '')}".rstrip(), f"struct {name}", "{", "    Q_GADGET",
                  f"    QML_VALUE_TYPE({qml})"]
        lines += [field(path, name, k, v) for k, v in fields.items()]
        lines.append("};")
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    src, out = argv[1], argv[2]
    try:
        with open(src, encoding="utf-8") as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        fail(src, e)
    text = render(src, doc)
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(sys.argv)
