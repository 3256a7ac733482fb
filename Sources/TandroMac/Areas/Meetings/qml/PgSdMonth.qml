import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// The month calendar of a date pill: the given day marked, every day pickable.
Rectangle {
    id: root

    required property date date
    signal pick(date day)

    readonly property var ymd: ({ y: date.getFullYear(), m: date.getMonth() + 1, d: date.getDate() })

    implicitWidth: month.implicitWidth + 20
    implicitHeight: month.implicitHeight + 12
    color: TdxRoles.homeCard

    PgMiniMonth {
        id: month
        x: 10
        y: 4
        calY: root.ymd.y
        calM: Math.max(1, Math.min(12, root.ymd.m))
        selY: root.ymd.y
        selM: root.ymd.m
        selD: root.ymd.d
        minDate: null
        onPick: (y, m, d) => root.pick(new Date(y, m - 1, d, 12, 0, 0))
    }
}
