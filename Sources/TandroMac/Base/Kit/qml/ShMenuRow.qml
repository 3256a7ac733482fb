import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tandro.ShellKit

// A row of the shell's popup menus: an optional coloured dot, the text, and optional trailing
// text and glyph; tinted while hovered. Return, Enter and Space run it while it is enabled.
// A menu item of its own, outside any menu, so that a screen reader reads it as one (and a
// checkable one with its state).
T.MenuItem {
    id: root

    required text
    // a colour, or null for no dot
    required property var dot
    // a glyph code, or null
    required property var trailingGlyph
    // a text, or null
    required property var trailingText

    readonly property shMenuRowSizes m: ShControlLook.menuRow

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    leftPadding: m.padLeading
    rightPadding: m.padTrailing
    topPadding: 0
    bottomPadding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: m.height

    Accessible.role: Accessible.MenuItem
    Accessible.name: text
    Accessible.description: ShControlLook.menuHint(trailingGlyph)

    Keys.onReturnPressed: if (ShControlLook.menuRuns(root.enabled)) root.clicked()
    Keys.onEnterPressed: if (ShControlLook.menuRuns(root.enabled)) root.clicked()

    background: ShRoundFill {
        color: ShControlLook.menuHover(root.hovered)
    }

    contentItem: RowLayout {
        spacing: root.m.spacing

        ShRoundFill {
            objectName: "menuRowDot"
            visible: root.dot !== null
            implicitWidth: root.m.dot
            implicitHeight: root.m.dot
            radius: root.m.dot / 2
            // Not "dot ?? …": compiled, that turns a colour handed over from C++ transparent.
            color: root.dot !== null ? root.dot : "transparent"
        }

        Text {
            Layout.fillWidth: true
            Layout.rightMargin: root.m.minGap
            text: root.text
            elide: Text.ElideRight
            maximumLineCount: 1
            font: TdxTheme.font(root.m.textSize)
            color: TdxTheme.primaryInk
        }

        Text {
            visible: root.trailingText !== null
            text: root.trailingText ?? ""
            font: TdxTheme.font(root.m.textSize)
            color: ShControlLook.menuTrailing()
        }

        ShIcon {
            visible: root.trailingGlyph !== null
            code: root.trailingGlyph ?? 0
            size: root.m.glyphSize
            color: ShControlLook.menuTrailing()
        }
    }
}
