import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// The times of day for a time pill: every quarter hour (and the selected time when it lies
// between them), the selected one marked and centred when the list opens.
Rectangle {
    id: root

    required property int selMin
    required property var model // the schedule model, for the time texts
    signal pick(int minutes)

    readonly property var times: model.timeChoices(selMin)

    implicitWidth: 132 + 8
    implicitHeight: 288
    color: TdxRoles.sdControlFill

    ListView {
        id: list
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        clip: true
        model: root.times
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        Component.onCompleted: positionViewAtIndex(root.times.indexOf(root.selMin), ListView.Center)
        delegate: PgFlatStyle {
            id: entry
            required property int modelData
            readonly property bool chosen: modelData === root.selMin
            radius: 4
            fill: chosen ? TdxRoles.sdPickedFill : "transparent"
            Accessible.name: label.text
            onClicked: root.pick(modelData)
            contentItem: Item {
                implicitWidth: 132
                implicitHeight: 32
                Text {
                    id: label
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.timeText(entry.modelData)
                    font: TdxTheme.font(13.5)
                    color: entry.chosen ? TdxRoles.pageAccent : TdxRoles.pageInk
                }
            }
        }
    }
}
