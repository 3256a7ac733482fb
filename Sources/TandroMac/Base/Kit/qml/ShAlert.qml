import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit

// A modal question over the window: a title, an explanation and up to two buttons, the first
// the default. Escape answers as the last button does.
T.Popup {
    id: alert

    property string title
    property string words
    property var buttons: ["OK"]
    property var answer: null

    // answer(index) runs with the chosen button's index once the alert has closed.
    function ask(title, words, buttons, answer) {
        alert.title = title
        alert.words = words
        alert.buttons = buttons
        alert.answer = answer
        alert.open()
    }
    function choose(index) {
        const run = alert.answer
        alert.answer = null
        alert.close()
        if (run)
            run(index)
    }

    parent: T.Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 3) : 0
    // Wide enough for its buttons in one row, within the window.
    width: Math.min(parent ? parent.width - 40 : 600, Math.max(340, buttonRow.implicitWidth + leftPadding + rightPadding))
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 20
    modal: true
    focus: true
    closePolicy: T.Popup.NoAutoClose

    T.Overlay.modal: Rectangle {
        color: TdxTheme.shade(0.25)
    }

    background: ShRoundFill {
        radius: 10
        color: ShControlLook.alertFill()
        edge: ShControlLook.alertEdge()
        edgeWidth: 1
    }

    contentItem: Column {
        spacing: 10
        Keys.onEscapePressed: alert.choose(alert.buttons.length - 1)
        Keys.onReturnPressed: alert.choose(0)
        Keys.onEnterPressed: alert.choose(0)

        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: alert.title
            font: TdxTheme.font(15, Font.Bold)
            color: ShControlLook.alertInk()
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: alert.words
            font: TdxTheme.font(13)
            color: TdxTheme.mutedInk
        }
        Row {
            id: buttonRow
            anchors.right: parent.right
            spacing: 8
            layoutDirection: Qt.RightToLeft
            Repeater {
                model: alert.buttons
                ShVeilButtonStyle {
                    required property string modelData
                    required property int index
                    objectName: "alertButton-" + index
                    radius: 8
                    veil: ShControlLook.plainVeil()
                    pressedVeil: null
                    hover: 0.07
                    press: 0.14
                    disabledOpacity: 0.4
                    focusPolicy: Qt.TabFocus
                    focus: index === 0
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData
                    onClicked: alert.choose(index)
                    contentItem: Item {
                        implicitWidth: Math.max(72, label.implicitWidth + 28)
                        implicitHeight: 30
                        ShRoundFill {
                            anchors.fill: parent
                            radius: 8
                            color: index === 0 ? TdxTheme.brand : "transparent"
                            edge: index === 0 ? TdxTheme.brand : ShControlLook.alertEdge()
                            edgeWidth: 1
                        }
                        Text {
                            id: label
                            anchors.centerIn: parent
                            text: modelData
                            font: TdxTheme.font(13, index === 0 ? Font.DemiBold : Font.Normal)
                            color: index === 0 ? "white" : ShControlLook.alertInk()
                        }
                    }
                }
            }
        }
    }
}
