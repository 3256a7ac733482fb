#!/usr/bin/env python3
"""The layer check's rule for a library's feature folders, on a small tree made for each case:
a feature's views use their own and the shared folder's types, never another feature's."""
import importlib.util
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "check_layers", os.path.join(HERE, "..", "..", "cmake", "check_layers.py"))
check_layers = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_layers)

# The tree: the library's own folder with its shared views, and two feature folders.
BASE = {
    "Meeting/Views/qml/BarButton.qml": "import QtQuick\nItem {}\n",
    "Meeting/Views/qml/RootView.qml": "import QtQuick\nItem { ChatPanel {} PickerWindow {} }\n",
    "Meeting/Views/MenuLook.h": "#pragma once\nclass MenuLook : public QObject\n{\n    Q_OBJECT\n    QML_ELEMENT\n};\n",
    "Meeting/Chat/Views/qml/ChatPanel.qml": "import QtQuick\nItem { BarButton {} ChatBubble {} }\n",
    "Meeting/Chat/Views/qml/ChatBubble.qml": "import QtQuick\nItem {}\n",
    "Meeting/Chat/Views/ChatRich.h": "#pragma once\nclass ChatRich : public QObject\n{\n    Q_OBJECT\n    QML_NAMED_ELEMENT(RichText)\n};\n",
    "Meeting/Chat/Views/ChatRich.cpp": '#include "ChatRich.h"\n#include "MenuLook.h"\n',
    "Meeting/Share/Views/qml/PickerWindow.qml": "import QtQuick\nItem { BarButton {} MenuLook {} }\n",
    "Meeting/Share/Views/ThumbLook.h": "#pragma once\nclass ThumbLook : public QObject\n{\n    Q_OBJECT\n    QML_ELEMENT\n};\n",
    "Meeting/Share/Views/ThumbLook.cpp": '#include "ThumbLook.h"\n',
}


def run(root, extra):
    files = dict(BASE)
    files.update(extra)
    for rel, text in files.items():
        path = os.path.join(root, "Sources", rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    lib = os.path.join(root, "Sources", "Meeting", "Views")
    proj = {"TandroMeetingViews": {"type": "STATIC_LIBRARY", "dir": lib, "links": [],
                                   "sources": [os.path.join(root, "Sources", r) for r in files]}}
    return check_layers.check_view_parts(root, proj)


class ViewParts(unittest.TestCase):
    CASES = [
        # (what, files changed, the feature file the check names, or None)
        ("the tree as it is", {}, None),
        ("a feature uses another feature's QML type",
         {"Meeting/Share/Views/qml/PickerWindow.qml": "import QtQuick\nItem { ChatBubble {} }\n"}, "PickerWindow.qml"),
        ("a feature uses another feature's view class",
         {"Meeting/Share/Views/qml/PickerWindow.qml": "import QtQuick\nItem { RichText {} }\n"}, "PickerWindow.qml"),
        ("a feature's class includes another feature's header",
         {"Meeting/Share/Views/ThumbLook.cpp": '#include "ThumbLook.h"\n#include "ChatRich.h"\n'}, "ThumbLook.cpp"),
        ("a name in a comment or a string is no use",
         {"Meeting/Share/Views/qml/PickerWindow.qml":
          'import QtQuick\n// like ChatBubble\nItem { objectName: "ChatBubble"; property string s: \'RichText\' }\n'}, None),
        ("the shared folder uses every feature's views",
         {"Meeting/Views/qml/RootView.qml": "import QtQuick\nItem { ChatBubble {} RichText {} PickerWindow {} }\n"},
         None),
    ]

    def test_cases(self):
        for what, extra, named in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                problems = run(root, extra)
                if named is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(named, problems[0])


if __name__ == "__main__":
    unittest.main()
