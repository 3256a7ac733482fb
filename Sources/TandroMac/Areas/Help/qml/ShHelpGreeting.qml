import QtQuick
import Tandro.Pages
import Tandro.Help

// The greeting above the conversation, with the suggested questions of the context.
Column {
    id: root

    required property ShHelpChat chat
    readonly property var questions: chat.suggestions()

    spacing: 6
    bottomPadding: 8

    Rectangle {
        width: parent.width
        height: 1
        color: PgPal.c2(0xE4E6F4, 0x474747)
    }
    Item { width: 1; height: 6 }
    TextEdit {
        objectName: "helpGreeting"
        width: parent.width
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        text: root.chat.greeting()
        font: PgLook.font(17, 700)
        color: PgPal.c2(0x12143A, 0xF5F5F5)
    }
    PgText {
        visible: root.questions.length > 0
        text: qsTr("Pick a question or type your own.")
        size: 13.5
        weight: 400
        rgb: 0
        color: PgPal.c2(0x555B7E, 0xA6A6A6)
        bottomPadding: 8
    }
    Repeater {
        model: root.questions
        ShHelpChip {
            required property string modelData
            question: modelData
            onAsk: root.chat.ask(modelData)
        }
    }
}
