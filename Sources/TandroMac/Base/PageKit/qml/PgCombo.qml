import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// The pages' drop-down: the toolkit's combo box drawn in the page colours, so it follows the
// dark look like the rest of the page.
ComboBox {
    id: root

    readonly property bool dark: ShThemeState.dark
    readonly property color ink: TdxRoles.pageInk
    readonly property color field: TdxRoles.fieldFill
    readonly property color edge: TdxRoles.fieldEdge
    readonly property color focusEdge: TdxRoles.fieldFocusEdge
    readonly property color hoverFill: TdxRoles.fieldHoverFill
    // The shown choice's ink; a box may grey it rather than fade the whole box.
    property color textInk: ink

    implicitHeight: 30
    opacity: enabled ? 1 : 0.5
    font: PgLook.font(13, 400)

    background: Rectangle {
        implicitWidth: 140
        radius: 6
        color: root.field
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? root.focusEdge : root.edge
    }

    contentItem: Text {
        leftPadding: 10
        rightPadding: root.indicator.width + 6
        text: root.displayText
        font: root.font
        color: root.textInk
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Text {
        x: root.width - width - 10
        anchors.verticalCenter: parent.verticalCenter
        text: "\u25BE"
        font: PgLook.font(12, 400)
        color: root.textInk
    }

    delegate: ItemDelegate {
        id: row
        required property int index
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: root.highlightedIndex === index
        contentItem: Text {
            text: root.textAt(row.index)
            font: root.font
            color: root.ink
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle { color: row.highlighted ? root.hoverFill : "transparent" }
    }

    popup: Popup {
        y: root.height + 2
        width: root.width
        implicitHeight: Math.min(contentItem.implicitHeight + 8, 320)
        padding: 4
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: root.popup.visible ? root.delegateModel : null
            currentIndex: root.highlightedIndex
        }
        background: Rectangle {
            radius: 6
            color: root.field
            border.width: 1
            border.color: root.edge
        }
    }
}
