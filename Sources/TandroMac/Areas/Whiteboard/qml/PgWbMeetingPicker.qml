import QtQuick
import Tandro.ShellKit
import Tandro.Whiteboard

// The meeting's whiteboard menu: stop sharing, a new board, or one of the user's boards.
Rectangle {
    id: picker
    // Closes the menu; the chosen entry runs after it.
    signal closeRequested()
    readonly property var live: PgWbLive.meeting
    property bool waited: false

    objectName: "wbPicker"
    width: 280
    height: column.implicitHeight + 8
    color: TdxTheme.mtMenu
    radius: 6
    border.color: TdxRoles.mtDivider

    Component.onCompleted: if (live.loadList()) waitTimer.start()
    Timer {
        id: waitTimer
        interval: 6000
        onTriggered: picker.waited = true
    }

    Column {
        id: column
        y: 4
        width: parent.width
        Repeater {
            model: {
                void (picker.live.active);
                return picker.live.pickerRows(picker.waited);
            }
            delegate: Item {
                id: entry
                required property var model
                readonly property bool isRow: model.kind === "row"
                objectName: isRow ? "wbPick:" + model.text : ""
                width: column.width
                height: model.kind === "separator" ? 9 : 32
                Accessible.role: isRow ? Accessible.MenuItem : Accessible.StaticText
                Accessible.name: model.text

                Rectangle {
                    visible: entry.model.kind === "separator"
                    y: 4
                    width: parent.width
                    height: 1
                    color: TdxRoles.mtDivider
                }
                Rectangle {
                    anchors.fill: parent
                    visible: entry.isRow && entry.model.enabled && mouse.containsMouse
                    color: TdxRoles.wbBarRow
                }
                Text {
                    visible: entry.model.kind !== "separator"
                    x: 17
                    width: parent.width - 34
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.model.text
                    elide: Text.ElideRight
                    font: TdxTheme.font(entry.isRow ? 14 : 12)
                    color: !entry.isRow ? TdxTheme.mtQuietInk
                         : entry.model.enabled ? "white" : TdxRoles.wbPickerOff
                }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    enabled: entry.isRow && entry.model.enabled
                    hoverEnabled: true
                    onClicked: {
                        picker.closeRequested();
                        picker.live.pick(entry.model.action, entry.model.arg);
                    }
                }
            }
        }
    }
}
