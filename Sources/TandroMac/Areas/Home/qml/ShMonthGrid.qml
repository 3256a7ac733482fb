import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Home

// The shell's month calendar: the month with buttons by the month and the year, the weekday
// letters from Sunday and six weeks of days. A click hands the day to the owner; the grid
// never changes the selected day itself, and keeps its own month until it is made anew.
Column {
    id: root

    required property date selected
    signal pick(date day)

    property date shown: selected
    readonly property bool dark: ShThemeState.dark
    readonly property var cells: ShMonthDays.cells(shown, selected)

    function shift(months) { shown = ShMonthDays.shift(shown, months) }

    width: 252
    spacing: 0

    component NavButton: ShVeilButtonStyle {
        id: nav
        required property string tip
        required property int months
        property string face: ""
        property int glyph: 0
        radius: 6
        veil: root.dark ? "white" : "black"
        pressedVeil: null
        hover: 0.07
        press: 0.14
        disabledOpacity: 0.4
        Accessible.name: tip
        ToolTip.text: tip
        ToolTip.visible: hovered && Window.window !== null
        ToolTip.delay: 600
        onClicked: root.shift(months)
        contentItem: Item {
            implicitWidth: 30
            implicitHeight: 30
            Text {
                visible: nav.face.length > 0
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -3
                text: nav.face
                font: TdxTheme.font(17)
                color: TdxRoles.pageStrongInk
            }
            ShIcon {
                visible: nav.glyph !== 0
                anchors.centerIn: parent
                code: nav.glyph
                size: 11
                color: TdxRoles.pageStrongInk
            }
        }
    }

    Row {
        height: 40
        width: root.width
        NavButton { anchors.verticalCenter: parent.verticalCenter; tip: "Previous year"; months: -12; face: "\u00AB" }
        NavButton { anchors.verticalCenter: parent.verticalCenter; tip: "Previous month"; months: -1; glyph: 0xE76B }
        Text {
            objectName: "monthTitle"
            width: root.width - 120
            height: parent.height
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: ShMonthDays.title(root.shown)
            font: TdxTheme.font(15, Font.DemiBold)
            color: TdxRoles.pageInk
        }
        NavButton { anchors.verticalCenter: parent.verticalCenter; tip: "Next month"; months: 1; glyph: 0xE76C }
        NavButton { anchors.verticalCenter: parent.verticalCenter; tip: "Next year"; months: 12; face: "\u00BB" }
    }

    Item { width: 1; height: 4 }

    Row {
        Repeater {
            model: ["S", "M", "T", "W", "T", "F", "S"]
            Text {
                required property string modelData
                width: 36
                height: 28
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: modelData
                font: TdxTheme.font(13.5)
                color: TdxRoles.pageSecondInk
                Accessible.ignored: true
            }
        }
    }

    Grid {
        columns: 7
        Repeater {
            model: root.cells
            ShVeilButtonStyle {
                id: cell
                required property var modelData
                radius: 4
                veil: root.dark ? "white" : "black"
                pressedVeil: null
                hover: 0.07
                press: 0.14
                disabledOpacity: 0.4
                Accessible.name: modelData.label
                Accessible.selected: modelData.selected
                onClicked: root.pick(modelData.date)
                contentItem: Item {
                    implicitWidth: 36
                    implicitHeight: 39
                    Rectangle {
                        visible: cell.modelData.today
                        anchors.centerIn: parent
                        width: 30
                        height: 30
                        radius: 15
                        color: TdxTheme.violetSoft
                    }
                    ShRoundFill {
                        visible: cell.modelData.selected
                        anchors.centerIn: parent
                        width: 35
                        height: 35
                        radius: 3
                        edge: TdxTheme.violet
                        edgeWidth: 1.5
                    }
                    Text {
                        anchors.centerIn: parent
                        text: cell.modelData.day
                        font: TdxTheme.font(14.5, cell.modelData.today ? Font.Bold : Font.Normal)
                        color: cell.modelData.today ? TdxTheme.violetDeep
                               : cell.modelData.inMonth ? TdxRoles.pageInk : TdxRoles.pageSecondInk
                    }
                }
            }
        }
    }
}
