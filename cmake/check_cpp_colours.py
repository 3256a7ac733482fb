#!/usr/bin/env python3
"""Fails when a C++ file of the app outside the theme carries a colour number.

The theme (TdxRoles, TdxTheme, TdxDarkMap and the meeting window's MtJoinLook) names each colour
with its light and dark value, and TdxArt names the colours that are content (pens, a board's
first ink, face effects); C++ elsewhere reads those names. A colour is caught however it is
written: a 0xRRGGBB or 0xAARRGGBB number, a "#rrggbb" string, QColor(r, g, b), QColor::fromRgb
and its kin, qRgb / qRgba, or a Qt colour name other than Qt::transparent. A hex number masked
with & or |, a bound a value is compared with and a set of bits that is shifted are not colours;
numbers inside other strings (an error code) are text.

Files whose look tables have not moved into the theme yet are listed in PENDING by name (so a
file keeps its place when it moves to another folder); a file leaves the list when its colours
move, and a file not on it may hold none.

usage: check_cpp_colours.py [SOURCE_DIR]   (default: Sources/TandroMac beside this script)
"""
import os
import re
import sys

THEME = {
    "Base/Kit/TdxRoles.h", "Base/Kit/TdxRoles.cpp", "Base/Kit/TdxArt.h", "Base/Kit/TdxTheme.h",
    "Base/Kit/TdxTheme.cpp",
    "Base/Kit/TdxDarkMap.h", "Base/Kit/TdxDarkMap.cpp", "Areas/Meeting/Join/MtJoinLook.h",
}

PENDING = {
    "StAudio.cpp",
    "StWindowController.cpp",
}

GLOBAL_COLOURS = (r"white|black|red|green|blue|cyan|magenta|yellow|gray|darkGray|lightGray|darkRed|darkGreen"
                  r"|darkBlue|darkCyan|darkMagenta|darkYellow|color0|color1")
# Patterns on the code with its comments and strings taken out.
CODE = re.compile(r"(?<![&|<>]\s)(?<![&|<>])(?<![<>]=\s)(?<![<>]=)"
                  r"\b0[xX](?:[0-9a-fA-F]{8}|[0-9a-fA-F]{6})[uU]?\b(?!\s*(?:[&|]|<<|>>))"
                  r"|\bQColor\s*[({]\s*(?:[-\d.]|Qt::(?!transparent\b)|\")"
                  r"|\bQColor::from(?:Rgb|Rgba|RgbF|Rgba64|Hsl|HslF|Hsv|HsvF|Cmyk|CmykF)\s*\(\s*[-\d.]"
                  r"|\bqRgba?\s*\(\s*[-\d.]"
                  r"|\bQt::(?:" + GLOBAL_COLOURS + r")\b"
                  r"|\bQColor\s+\w+\s*[({]\s*(?:[-\d.]|Qt::(?!transparent\b)|\")"
                  r"|\bQColor\s+\w+\s*=\s*(?:Qt::(?!transparent)|[-\d])")
# Patterns on the strings: a colour written as text.
TEXT = re.compile(r"^#(?:[0-9a-fA-F]{3}|[0-9a-fA-F]{4}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$|^(?:rgba?|hsla?)\(")

TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def findings(text):
    """(line, what) for each colour in one file's text."""
    out = []
    code = []
    pos = 0
    for m in TOKEN.finditer(text):
        code.append(text[pos:m.start()])
        token = m.group(0)
        if token.startswith('"'):
            if TEXT.search(token[1:-1].strip()):
                out.append((text.count("\n", 0, m.start()) + 1, token))
            code.append('""' + "\n" * token.count("\n"))
        else:
            code.append(" " + "\n" * token.count("\n"))
        pos = m.end()
    code.append(text[pos:])
    for number, line in enumerate("".join(code).split("\n"), 1):
        for m in CODE.finditer(line):
            out.append((number, m.group(0)))
    return sorted(out)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                      "Sources", "TandroMac")
    found = []
    stale = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel in THEME:
                continue
            with open(path, encoding="utf-8") as f:
                hits = findings(f.read())
            if name in PENDING:
                if not hits:
                    stale.append(name)
                continue
            found += [f"{rel}:{line}: {what}" for line, what in hits]
    if found:
        print("colour numbers in C++ outside the theme (name them in TdxRoles):", file=sys.stderr)
        for entry in found:
            print("  " + entry, file=sys.stderr)
    if stale:
        print("files that hold no colour any more (take them off PENDING):", file=sys.stderr)
        for entry in stale:
            print("  " + entry, file=sys.stderr)
    return 1 if found or stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
