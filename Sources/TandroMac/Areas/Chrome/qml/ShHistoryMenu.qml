import QtQuick
import Tandro.ShellKit
import Tandro.Home
import Tandro.Services
import Tandro.Chrome

// The history button's popover: the pages and recordings opened lately, newest first; choosing
// one opens it again.
ShPop {
    id: pop

    panelWidth: 290

    // Opens a visit: a recording in the player, a page through the navigation.
    function choose(visit) {
        pop.close()
        if (visit.recId.length > 0)
            ShChrome.openRecording(visit.recId)
        else
            ShHomeModel.navTo(visit.page)
    }

    Text {
        x: 14
        width: pop.panelWidth - 28
        topPadding: 8
        bottomPadding: 6
        text: qsTr("Recent history")
        font: TdxTheme.font(13, Font.DemiBold)
        color: TdxRoles.pageInk
        Accessible.role: Accessible.Heading
    }

    // Built afresh each time the menu shows, so its rows lay out at their full width.
    Repeater {
        model: pop.visible ? ShHistory.entries : null

        Item {
            id: slot
            required property var visit
            width: pop.panelWidth
            height: historyRow.height

            // The row the keyboard is on.
            Rectangle {
                anchors.fill: parent
                visible: historyRow.visualFocus && !historyRow.over
                color: ShChromeLook.selectedRow()
            }
            ShHistoryRow {
                id: historyRow
                objectName: "historyRow"
                width: parent.width
                visit: slot.visit
                onClicked: pop.choose(slot.visit)
            }
        }
    }

    Text {
        visible: ShHistory.entries.count === 0
        x: 14
        width: pop.panelWidth - 28
        topPadding: 4
        bottomPadding: 8
        wrapMode: Text.Wrap
        text: qsTr("Pages you open appear here.")
        font: TdxTheme.font(13)
        color: TdxRoles.pageSecondInk
    }
}
