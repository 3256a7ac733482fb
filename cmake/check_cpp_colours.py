#!/usr/bin/env python3
"""Fails when a C++ file of the app outside the theme carries a colour number.

The theme (TdxRoles, TdxTheme, TdxDarkMap and the meeting window's MtJoinLook) names each colour
with its light and dark value, and TdxArt names the colours that are content (pens, a board's
first ink, face effects); C++ elsewhere reads those names. A colour is caught however it is
written: a 0xRRGGBB or 0xAARRGGBB number, a "#rrggbb" string, QColor(r, g, b), QColor::fromRgb
and its kin, qRgb / qRgba, or a Qt colour name other than Qt::transparent. A hex number masked
with & or |, a bound a value is compared with and a set of bits that is shifted are not colours;
numbers inside other strings (an error code) are text. A macro that builds a colour from its
arguments holds a colour in each of its calls given numbers.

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

MACRO = re.compile(r"#\s*define\s+(\w+)\s*\(([^)]*)\)((?:[^\n]*\\\n)*[^\n]*)")
COLOUR_BUILD = re.compile(r"\bQColor\b|\bqRgba?\s*\(")
NUMBER = re.compile(r"(?<![\w.])(?:0[xX][0-9a-fA-F]+|\d+)(?![\w.])")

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
    joined = "".join(code)
    for number, line in enumerate(joined.split("\n"), 1):
        for m in CODE.finditer(line):
            out.append((number, m.group(0)))
    # A macro that builds a colour from its arguments holds a colour in each call given numbers.
    for macro in MACRO.finditer(joined):
        if not COLOUR_BUILD.search(macro.group(3)):
            continue
        call = re.compile(r"^\s*" + re.escape(macro.group(1)) + r"\s*\(([^)]*)\)", re.M)
        for m in call.finditer(joined):
            if len(NUMBER.findall(m.group(1))) >= 3:
                out.append((joined.count("\n", 0, m.start()) + 1, m.group(0).strip()))
    return sorted(out)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                      "Sources", "TandroMac")
    found = []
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
            found += [f"{rel}:{line}: {what}" for line, what in hits]
    if found:
        print("colour numbers in C++ outside the theme (name them in TdxRoles):", file=sys.stderr)
        for entry in found:
            print("  " + entry, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
