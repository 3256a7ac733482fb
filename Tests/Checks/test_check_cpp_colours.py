#!/usr/bin/env python3
"""The C++ colour check: each way of writing a colour is caught, masks and text are not."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake"))
import check_cpp_colours  # noqa: E402

COLOURS = [
    ("hex number", "const quint32 ink = 0x16141F;"),
    ("hex compared for equality", "if (m_layer.style.stroke == 0xE02828)"),
    ("hex with opacity", "return TdxTheme::rgb(0x2E000000u);"),
    ("hex string", 'QColor c(QStringLiteral("#6d28d9"));'),
    ("short hex string", 'p.setPen(QColor("#fff"));'),
    ("rgba string", 'return QStringLiteral("rgba(0,0,0,0.4)");'),
    ("three numbers", "QColor c(22, 20, 31);"),
    ("braced member", "QColor m_background{22, 20, 31};"),
    ("named variable", "QColor ink(0x14, 0x14, 0x16);"),
    ("temporary", "p.fillRect(r, QColor(0, 0, 0, 46));"),
    ("fromRgb", "return QColor::fromRgb(255, 255, 255);"),
    ("fromRgbF", "return QColor::fromRgbF(0.1, 0.2, 0.3);"),
    ("fromHsl", "return QColor::fromHsl(260, 120, 90);"),
    ("qRgba", "img.fill(qRgba(1, 2, 3, 4));"),
    ("global colour", "setFillColor(Qt::black);"),
    ("global colour in QColor", "return QColor(Qt::white);"),
    ("assigned global", "QColor ink = Qt::darkGray;"),
    ("numbers given to a colour macro",
     "#define PAL(name, r, g, b) \\\n    inline QColor name() { return QColor::fromRgb(r, g, b); }\nPAL(roomBack, 11, 11, 13)"),
]

NOT_COLOURS = [
    ("transparent", "p.fillRect(r, Qt::transparent);"),
    ("transparent colour", "return over ? fill : QColor(Qt::transparent);"),
    ("mask", "return QColor::fromRgb(stroke & 0xFFFFFF);"),
    ("opacity bits", "const quint32 v = 0xFF000000u | colour.rgb();"),
    ("bound", "if (stored < 0 || stored > 0xFFFFFF)"),
    ("bound with equals", "return v <= 0xFFFFFFu;"),
    ("set of bits", "return (0x7E8FE6u >> raw) & 1u;"),
    ("number in a message", 'r.error = QStringLiteral("cannot be read (0x00000000).");'),
    ("comment", "// the ink was 0x16141F before"),
    ("block comment", "/* QColor(1, 2, 3) */ int x = 0;"),
    ("role", "return TdxRoles::pageInk();"),
    ("colour from a value", "QColor c(rgb);"),
    ("short number", "const int flags = 0xFF;"),
    ("numbers given to another macro", "#define BOX(name, w, h, d) int name = w * h * d;\nBOX(box, 1, 2, 3)"),
]


class CppColours(unittest.TestCase):
    def test_colours_are_found(self):
        for name, line in COLOURS:
            with self.subTest(name):
                self.assertTrue(check_cpp_colours.findings(line + "\n"), line)

    def test_other_numbers_pass(self):
        for name, line in NOT_COLOURS:
            with self.subTest(name):
                self.assertEqual(check_cpp_colours.findings(line + "\n"), [], line)

    def test_line_numbers(self):
        text = "int a;\n/* two\nlines */\nconst char *s = \"x\";\nQColor c(1, 2, 3);\n"
        self.assertEqual([line for line, _ in check_cpp_colours.findings(text)], [5])

    def test_tree(self):
        # A file outside the theme fails the check; the theme's own files do not.
        with tempfile.TemporaryDirectory() as root:
            def write(rel, text):
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)

            write("Base/Kit/TdxRoles.h", "TDX_ROLE(pageInk, 0x16141F, 0xF5F5F5)\n")
            write("Areas/Some/Plain.cpp", "return TdxRoles::pageInk();\n")
            self.assertEqual(check_cpp_colours.main(["check", root]), 0)
            write("Areas/Some/Plain.cpp", "return QColor(0x16, 0x14, 0x1F);\n")
            self.assertEqual(check_cpp_colours.main(["check", root]), 1)


if __name__ == "__main__":
    unittest.main()
