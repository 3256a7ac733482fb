import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Meeting.Join

// While the join request is out: a pill that says so, and the way to give up.
Column {
    id: view

    required property var cancel

    spacing: 18

    ShRoundFill {
        anchors.horizontalCenter: parent.horizontalCenter
        width: pill.implicitWidth + 22 + 26
        height: pill.implicitHeight + 32
        radius: 16
        color: MtJoinLook.statusCard
        edge: MtJoinLook.statusEdge
        edgeWidth: 1

        Row {
            id: pill
            x: 22
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14
            ShSpinner {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                ink: "white"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Connecting…")
                font: TdxTheme.font(15, Font.DemiBold)
                color: "white"
            }
        }
    }
    T.AbstractButton {
        id: cancelButton
        objectName: "cancelButton"
        anchors.horizontalCenter: parent.horizontalCenter
        implicitWidth: label.implicitWidth + 28
        implicitHeight: 28
        hoverEnabled: true
        Accessible.name: qsTr("Cancel")
        onClicked: view.cancel()
        background: Item {
            ShRoundFill {
                anchors.fill: parent
                radius: 7
                color: MtJoinLook.statusPlate
            }
            ShRoundFill {
                anchors.fill: parent
                radius: 7
                color: "white"
                opacity: cancelButton.pressed ? 0.18 : cancelButton.hovered ? 0.12 : 0
            }
        }
        contentItem: Text {
            id: label
            text: qsTr("Cancel")
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: TdxTheme.font(13)
            color: "white"
        }
    }
}
