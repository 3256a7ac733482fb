import QtQuick
import Tandro.ShellKit
import Tandro.Home
import Tandro.Services
import Tandro.Chrome

// The create button's popover: a calendar event, an instant meeting, a chat message (while
// Chat is on the rail), a note, a whiteboard or a task.
ShPop {
    id: pop

    panelWidth: 220

    Text {
        x: 14
        width: pop.panelWidth - 28
        topPadding: 8
        bottomPadding: 6
        text: qsTr("Create new")
        font: TdxTheme.font(13, Font.DemiBold)
        color: TdxRoles.pageInk
        Accessible.role: Accessible.Heading
    }

    ShIconMenuRow {
        objectName: "createEvent"
        width: pop.panelWidth
        glyph: 0xE787
        text: qsTr("Calendar event")
        why: ShChrome.whyNot(ShChrome.Schedule)
        onActivated: {
            pop.close()
            ShChrome.open(ShChrome.Schedule)
        }
    }
    ShIconMenuRow {
        width: pop.panelWidth
        glyph: 0xE714
        text: qsTr("Instant meeting")
        onActivated: {
            pop.close()
            ShHomeModel.newMeeting(false)
        }
    }
    ShIconMenuRow {
        // Decided each time the menu opens.
        visible: pop.opened && ShHomeModel.railPageIds && ShQuickCreate.chatOnRail()
        width: pop.panelWidth
        glyph: 0xE8F2
        text: qsTr("Chat message")
        why: ShChrome.whyNot(ShChrome.ChatMessage)
        onActivated: {
            pop.close()
            ShHomeModel.navTo(23)
            ShQuickCreate.retryChat(0)
        }
    }
    ShIconMenuRow {
        width: pop.panelWidth
        glyph: 0xE70F
        text: qsTr("Note")
        onActivated: {
            pop.close()
            ShHomeModel.openNotes()
        }
    }
    ShIconMenuRow {
        objectName: "createBoard"
        width: pop.panelWidth
        glyph: 0xEDC6
        text: qsTr("Whiteboard")
        why: ShChrome.whyNot(ShChrome.Whiteboard)
        onActivated: {
            pop.close()
            ShChrome.open(ShChrome.Whiteboard)
        }
    }
    ShIconMenuRow {
        width: pop.panelWidth
        glyph: 0xE9D5
        text: qsTr("Task")
        why: ShChrome.taskWhyNot()
        onActivated: {
            pop.close()
            ShQuickCreate.task()
        }
    }
}
