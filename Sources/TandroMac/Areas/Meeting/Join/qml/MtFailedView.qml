import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Meeting.Join

// The join failed: the reason, in full and selectable, and OK back to Home.
ShRoundFill {
    id: view

    required property string message
    required property var done

    // As wide as the message needs, at most 460.
    width: Math.min(460, Math.max(260, measure.implicitWidth + warn.width + 10 + 48))
    height: column.implicitHeight + 48
    radius: 14
    color: MtJoinLook.failedCard
    edge: MtJoinLook.statusEdge
    edgeWidth: 1

    Shortcut {
        sequences: ["Return", "Enter"]
        onActivated: view.done()
    }

    Text {
        id: measure
        visible: false
        text: view.message
        font: TdxTheme.font(14)
    }
    Column {
        id: column
        x: 24
        y: 24
        width: view.width - 48
        spacing: 18

        Row {
            width: parent.width
            spacing: 10
            ShSymbol {
                id: warn
                name: "exclamationmark.triangle"
                size: 15
                color: MtJoinLook.failedInk
            }
            TextEdit {
                objectName: "failMessage"
                width: parent.width - warn.width - 10
                text: view.message
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font: TdxTheme.font(14)
                color: "white"
                selectionColor: TdxTheme.brand
            }
        }
        T.AbstractButton {
            id: ok
            objectName: "okButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 112
            height: 34
            hoverEnabled: true
            Accessible.name: qsTr("OK")
            onClicked: view.done()
            background: Item {
                ShRoundFill {
                    anchors.fill: parent
                    radius: 8
                    color: TdxTheme.brand
                }
                ShRoundFill {
                    anchors.fill: parent
                    radius: 8
                    color: "white"
                    opacity: ok.pressed ? 0.18 : ok.hovered ? 0.12 : 0
                }
            }
            contentItem: Text {
                text: qsTr("OK")
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: TdxTheme.font(14, Font.DemiBold)
                color: "white"
            }
        }
    }
}
