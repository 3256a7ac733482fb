import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tandro.ShellKit
import Tandro.Pages

// The small month calendar: year and month navigation, the weekday initials and six weeks of
// days from Sunday. It only shows and reports: a click calls `pick`, the caller keeps the
// selection. Navigation is unlimited; days before minDate are dimmed and cannot be picked.
Column {
    id: root

    // The month shown; set by the caller at first, afterwards changed by the navigation.
    required property int calY
    required property int calM
    required property int selY
    required property int selM
    required property int selD
    // A date, or null for no limit.
    required property var minDate

    signal pick(int y, int m, int d)

    readonly property pgMonthSizes s: PgMonthK.sizes

    width: s.width
    spacing: 0

    component NavButton: PgFlatStyle {
        id: nav

        required property string tip
        required property int years
        required property int months
        property string face: ""
        property string symbol: ""

        radius: root.s.buttonRadius
        fill: PgLook.clear()
        Layout.preferredWidth: root.s.button
        Layout.preferredHeight: root.s.button
        Accessible.name: tip
        ToolTip.text: tip
        ToolTip.visible: hovered && Window.window !== null
        ToolTip.delay: 600
        onClicked: {
            const next = PgMonthK.step(root.calY, root.calM, years, months);
            root.calY = next.y;
            root.calM = next.m;
        }

        contentItem: Item {
            Text {
                visible: nav.face.length > 0
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: root.s.arrowTop
                text: nav.face
                font: TdxTheme.font(root.s.arrowSize)
                color: PgMonthK.navInk()
            }
            ShSymbol {
                visible: nav.symbol.length > 0
                anchors.centerIn: parent
                name: nav.symbol
                size: root.s.chevronSize
                color: PgMonthK.navInk()
            }
        }
    }

    RowLayout {
        width: root.width
        height: root.s.headerHeight
        spacing: 0

        NavButton {
            tip: "Previous year"
            face: "\u00AB"
            years: -1
            months: 0
        }
        NavButton {
            tip: "Previous month"
            symbol: "chevron.left"
            years: 0
            months: -1
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: PgMonthK.title(root.calY, root.calM)
            font: TdxTheme.font(root.s.titleSize, root.s.titleWeight)
            color: PgMonthK.titleInk()
        }
        NavButton {
            tip: "Next month"
            symbol: "chevron.right"
            years: 0
            months: 1
        }
        NavButton {
            tip: "Next year"
            face: "\u00BB"
            years: 1
            months: 0
        }
    }

    Item {
        width: 1
        height: root.s.weekdayGap
    }

    Row {
        Accessible.ignored: true
        Repeater {
            model: PgMonthK.weekdays
            delegate: Text {
                required property string modelData
                width: root.s.cellWidth
                height: root.s.weekdayHeight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: modelData
                font: TdxTheme.font(root.s.weekdaySize)
                color: PgMonthK.weekdayInk()
            }
        }
    }

    // The shown month's days; the cells stay when the month turns and take the new days.
    PgMonthGrid {
        id: grid
        calY: root.calY
        calM: root.calM
    }

    // Each day places itself from its index: a positioner would lay a new month's cells out only
    // at the next frame, and a click before it would land on a stack of them.
    Item {
        width: 7 * root.s.cellWidth
        height: 6 * root.s.cellHeight

        Repeater {
            model: grid.days

            delegate: PgFlatStyle {
                id: day

                required property int index
                required property int year
                required property int month
                required property int date
                readonly property pgMonthCell look: PgMonthK.cell(year, month, date, root.calM, root.selY, root.selM,
                                                                  root.selD, root.minDate)

                x: (index % 7) * root.s.cellWidth
                y: Math.floor(index / 7) * root.s.cellHeight
                width: root.s.cellWidth
                height: root.s.cellHeight
                radius: root.s.buttonRadius
                fill: PgLook.clear()
                enabled: !look.disabled
                Accessible.name: look.label
                Accessible.selected: look.selected
                onClicked: root.pick(year, month, date)

                contentItem: Item {
                    ShRoundFill {
                        visible: day.look.today
                        anchors.centerIn: parent
                        width: root.s.todayCircle
                        height: root.s.todayCircle
                        radius: width / 2
                        color: PgMonthK.todayFill()
                    }
                    ShRoundFill {
                        visible: day.look.selected
                        anchors.centerIn: parent
                        width: root.s.selectedSquare
                        height: root.s.selectedSquare
                        radius: root.s.selectedRadius
                        edge: PgMonthK.selectedEdge()
                        edgeWidth: root.s.selectedLine
                    }
                    Text {
                        anchors.centerIn: parent
                        text: day.date
                        font: TdxTheme.font(root.s.dayTextSize, day.look.bold ? Font.Bold : Font.Normal)
                        color: day.look.color
                    }
                }
            }
        }
    }
}
