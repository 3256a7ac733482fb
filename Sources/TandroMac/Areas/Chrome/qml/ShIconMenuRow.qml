import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Chrome

// A row of the create menu: icon and text, white on the brand colour while pointed at or
// focused. Space and Return run it; while it cannot act it is dimmed and says why.
T.AbstractButton {
    id: root

    required property int glyph
    required text
    // Why the row cannot act; empty when it can.
    property string why: ""

    // Runs on a click, Space or Return while the row can act.
    signal activated

    readonly property bool usable: why.length === 0
    readonly property bool over: (hovered || visualFocus) && usable
    readonly property color inkNow: over ? "white" : TdxRoles.pageInk

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    leftPadding: 14
    rightPadding: 14
    implicitHeight: 32
    implicitWidth: 220
    opacity: usable ? 1 : 0.4
    Accessible.role: Accessible.MenuItem
    Accessible.name: text
    Accessible.description: why

    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    onClicked: if (usable) activated()

    ToolTip.text: why
    ToolTip.visible: hovered && why.length > 0 && Window.window !== null
    ToolTip.delay: 400

    background: Rectangle {
        color: root.over ? TdxTheme.brand : "transparent"
    }

    contentItem: Row {
        spacing: 12
        Item {
            width: 20
            height: 32
            ShIcon {
                anchors.centerIn: parent
                code: root.glyph
                size: 14
                color: root.inkNow
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: TdxTheme.font(13)
            color: root.inkNow
        }
    }
}
