import QtQuick
import Tandro.ShellKit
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
        color: TdxRoles.helpEdge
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
        color: TdxRoles.helpTitleInk
    }
    Text {
        visible: root.questions.length > 0
        text: qsTr("Pick a question or type your own.")
        font: PgLook.font(13.5, 400)
        color: TdxRoles.helpGreetingInk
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
