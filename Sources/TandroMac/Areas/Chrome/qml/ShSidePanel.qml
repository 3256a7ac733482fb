import QtQuick
import Tandro.ShellKit
import Tandro.Home
import Tandro.Chrome

// The side panel beside the page card: the Activity Center, else the docked agenda. Floating
// over the card it has an outline and a shadow.
Item {
    id: root

    required property bool outlined

    readonly property int side: ShHomeModel.actOpen ? ShPageTable.Activity : ShPageTable.Agenda
    readonly property url view: ShPageTable.sideView(side)
    // The panel's view is built when the panel is first shown, not while it stays hidden.
    property bool shown: visible
    onVisibleChanged: if (visible) shown = true

    ShCardShadow {
        anchors.fill: parent
        visible: root.outlined
        radius: 8.5
        color: TdxTheme.shade(0.18)
        blur: 10
        offsetY: 4
    }
    ShRoundFill {
        anchors.fill: parent
        radius: 8.5
        color: TdxTheme.card
    }
    Item {
        anchors.fill: parent
        clip: true
        Loader {
            anchors.fill: parent
            active: root.shown && root.view.toString().length > 0
            source: root.view
        }
        Loader {
            anchors.fill: parent
            active: root.shown && root.view.toString().length === 0
            sourceComponent: ShNotAvailable {
                title: root.side === ShPageTable.Activity ? qsTr("Activity Center") : qsTr("Calendar")
            }
        }
    }
    ShRoundFill {
        anchors.fill: parent
        radius: 8.5
        color: "transparent"
        edge: root.outlined ? ShChromeLook.panelOutline() : "transparent"
        edgeWidth: 1
    }
}
