#!/usr/bin/env python3
"""Fails when a QML file of the app carries a colour literal.

Colours come from the theme (TdxTheme and its roles in TdxRoles and MtJoinLook): a hex colour
string, a Qt.rgba / hsla / hsva call, or a colour number in a view (0xRRGGBB or 0xAARRGGBB,
whatever it is handed to) is a colour the theme cannot switch for dark mode or change in one
place. Colours that are data (a pen's, a swatch's) come from the models.

usage: check_qml_colours.py [SOURCE_DIR]   (default: Sources/TandroMac beside this script)
"""
import os
import re
import sys

LITERAL = re.compile(r"""["']#[0-9a-fA-F]{3,8}["']|\bQt\.(?:rgba|hsla|hsva)\s*\("""
                     r"""|\b0[xX](?:[0-9a-fA-F]{8}|[0-9a-fA-F]{6})\b"""
                     r"""|\bTdxTheme\.(?:rgb|argb|mode|pick)\s*\(\s*(?:0[xX]|\d)"""
                     r"""|\bpick\s*\(\s*(?:0[xX]|\d)""")


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                      "Sources", "TandroMac")
    found = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith(".qml"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    if LITERAL.search(line):
                        found.append(f"{os.path.relpath(path, root)}:{number}: {line.strip()}")
    if found:
        print("colour literals in QML (use a TdxTheme role):", file=sys.stderr)
        for entry in found:
            print("  " + entry, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
