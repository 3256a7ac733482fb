import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Tasks

// The due panel's month calendar. Arrow keys move a day or a week, Page Up and Page Down a
// month, Return or Space picks; a click picks. Weeks start on the locale's first weekday.
FocusScope {
    id: root
    // "YYYY-MM-DD" of the chosen day.
    required property string selected
    signal pick(string day)

    readonly property var start: PgTaskCal.move(selected.length > 0 ? selected : PgTaskCal.todayText(), 0, 0)
    property int calY: start.y ?? 2000
    property int calM: start.m ?? 1
    // The day the keys are on; shown once the calendar has the keyboard focus.
    property string keyDay: ""
    readonly property real cell: 32
    readonly property color ink: TdxRoles.pageInk
    readonly property color muted: TdxRoles.taskMutedInk
    readonly property color accent: TdxRoles.pageAccent

    implicitWidth: cell * 7
    implicitHeight: body.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Table
    Accessible.name: PgTaskCal.title(calY, calM)

    function moveKey(days, months) {
        const from = keyDay.length > 0 ? keyDay : PgTaskCal.keyStart(calY, calM, selected);
        const next = PgTaskCal.move(from, days, months);
        keyDay = next.text;
        calY = next.y;
        calM = next.m;
    }
    function show(months) {
        const next = PgTaskCal.step(calY, calM, months);
        calY = next.y;
        calM = next.m;
        keyDay = "";
    }

    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Left: moveKey(-1, 0); break;
        case Qt.Key_Right: moveKey(1, 0); break;
        case Qt.Key_Up: moveKey(-7, 0); break;
        case Qt.Key_Down: moveKey(7, 0); break;
        case Qt.Key_PageUp: moveKey(0, -1); break;
        case Qt.Key_PageDown: moveKey(0, 1); break;
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Space: root.pick(keyDay.length > 0 ? keyDay : PgTaskCal.keyStart(calY, calM, selected)); break;
        default: return;
        }
        event.accepted = true;
    }

    Column {
        id: body
        width: root.width
        Item {
            width: parent.width
            height: 32
            PgTaskSymButton {
                objectName: "taskCalPrev"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.left"
                tip: qsTr("Previous month")
                box: 28
                symbolSize: 11
                focusPolicy: Qt.NoFocus
                onClicked: root.show(-1)
            }
            Text {
                objectName: "taskCalTitle"
                anchors.centerIn: parent
                text: PgTaskCal.title(root.calY, root.calM)
                font: PgLook.font(13, 600)
                color: root.ink
            }
            PgTaskSymButton {
                objectName: "taskCalNext"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.right"
                tip: qsTr("Next month")
                box: 28
                symbolSize: 11
                focusPolicy: Qt.NoFocus
                onClicked: root.show(1)
            }
        }
        Row {
            Accessible.ignored: true
            Repeater {
                model: PgTaskCal.weekdays
                Text {
                    required property string modelData
                    width: root.cell
                    height: 22
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: modelData
                    font: PgLook.font(11, 500)
                    color: root.muted
                }
            }
        }
        Item {
            width: root.cell * 7
            height: grid.height
            Grid {
                id: grid
                readonly property var days: PgTaskCal.grid(root.calY, root.calM, root.selected)
                columns: 7
                Repeater {
                    model: grid.days
                    Item {
                        id: day
                        required property var modelData
                        required property int index
                        readonly property bool keyed: root.activeFocus && root.keyDay === modelData.text
                        readonly property bool hovered: pointer.containsMouse && pointer.hoveredIndex === index
                        objectName: "taskCalDay:" + modelData.text
                        width: root.cell
                        height: 30
                        Accessible.role: Accessible.Cell
                        Accessible.name: modelData.label
                        Accessible.selected: modelData.selected
                        ShRoundFill {
                            anchors.centerIn: parent
                            width: 28
                            height: 28
                            radius: 14
                            color: day.modelData.selected ? root.accent : PgLook.flatTint(false, day.hovered)
                        }
                        Rectangle {
                            anchors.centerIn: parent
                            width: 28
                            height: 28
                            radius: 14
                            color: PgLook.clear()
                            border.width: day.keyed || (day.modelData.today && !day.modelData.selected) ? 1.5 : 0
                            border.color: day.keyed ? root.ink : root.accent
                        }
                        Text {
                            anchors.centerIn: parent
                            text: day.modelData.d
                            font: PgLook.font(12.5, day.modelData.today ? 700 : 400)
                            color: day.modelData.selected ? TdxRoles.taskOnPickedInk
                                   : day.modelData.today ? root.accent
                                   : day.modelData.inMonth ? root.ink : root.muted
                        }
                    }
                }
            }
            // One pointer area over the weeks: a day is picked by where the click falls.
            MouseArea {
                id: pointer
                readonly property int hoveredIndex: containsMouse ? cellAt(mouseX, mouseY) : -1
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                function cellAt(x, y) {
                    return Math.min(41, Math.floor(y / 30) * 7 + Math.min(6, Math.floor(x / root.cell)));
                }
                onClicked: (mouse) => root.pick(grid.days[cellAt(mouse.x, mouse.y)].text)
            }
        }
    }
}
