import QtQuick
import Tandro.Settings

// A grid of effect tiles, eight to a row; an empty grid says why it has nothing.
Column {
    id: grid

    property string unavailable: ""
    default property alias tiles: flow.data

    width: parent ? parent.width : 528
    spacing: 6
    Flow {
        id: flow
        width: 528
    }
    StHelp {
        objectName: "gridUnavailable"
        visible: grid.unavailable.length > 0
        width: parent.width
        text: grid.unavailable
    }
}
