import QtQuick
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Help

// One item of the conversation: the user's question on the right, an answer card on the left,
// or "Thinking…" while the service is asked.
Item {
    id: row

    required property ShHelpChat chat
    required property Item panel
    required property int itemId
    required property string kind
    required property string text
    required property string title
    required property string body
    required property var steps
    required property string actionId
    required property string actionLabel
    required property var followUps

    implicitHeight: (kind === "user" ? bubble.height : kind === "answer" ? card.height : dots.height + 2) + 10

    Rectangle {
        id: bubble
        visible: row.kind === "user"
        anchors.right: parent.right
        y: 10
        width: Math.min(question.implicitWidth + 28, row.width * 0.8)
        height: question.implicitHeight + 16
        radius: 16
        color: TdxTheme.brand
        Text {
            id: question
            objectName: "helpQuestion"
            anchors.centerIn: parent
            width: parent.width - 28
            wrapMode: Text.Wrap
            text: row.text
            font: PgLook.font(14, 400)
            color: "white"
        }
    }

    Text {
        id: dots
        objectName: "helpThinking"
        visible: row.kind === "thinking"
        y: 12
        text: "Thinking\u2026"
        font: PgLook.font(14, 400)
        color: TdxRoles.pageHintInk
    }

    Column {
        id: card
        objectName: "helpAnswer:" + row.title
        visible: row.kind === "answer"
        y: 10
        width: row.width
        spacing: 6
        Text {
            visible: row.title.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: row.title
            font: PgLook.font(15, 700)
            color: TdxRoles.pageInk
        }
        Text {
            objectName: "helpBody"
            visible: row.body.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            text: row.body
            font: PgLook.font(14, 400)
            color: TdxRoles.pageMutedInk
        }
        Repeater {
            model: row.steps
            Text {
                required property string modelData
                required property int index
                width: card.width
                wrapMode: Text.Wrap
                text: (index + 1) + ". " + modelData
                font: PgLook.font(13.5, 400)
                color: TdxRoles.pageInk
            }
        }
        // The action, and while it cannot run the reason, shown on pointing at it: the button
        // takes no pointer while disabled, so the hover is this item's.
        Item {
            visible: row.actionId.length > 0
            implicitWidth: action.implicitWidth
            implicitHeight: action.implicitHeight
            HoverHandler {
                id: actionHover
                onHoveredChanged: row.panel.hoverAction = hovered ? row.itemId : -1
            }
            PgFlatButton {
                id: action
                objectName: "helpAction:" + row.actionId
                anchors.fill: parent
                enabled: ShHelp.canRun(row.actionId)
                radius: 15
                fill: TdxTheme.brand
                leftPadding: 14
                rightPadding: 14
                topPadding: 7
                bottomPadding: 7
                onClicked: row.chat.action(row.actionId)
                Accessible.name: row.actionLabel
                contentItem: Text {
                    text: row.actionLabel
                    font: PgLook.font(13.5, 600)
                    color: "white"
                }
            }
            ShTip {
                text: ShHelp.cannotRunTip(row.actionId)
                shown: actionHover.hovered && text.length > 0
                delay: 0
            }
        }
        Text {
            visible: row.followUps.length > 0
            text: qsTr("Related questions")
            font: PgLook.font(12, 400)
            color: TdxRoles.pageHintInk
        }
        Repeater {
            model: row.followUps
            ShHelpChip {
                required property string modelData
                question: modelData
                onAsk: row.chat.ask(modelData)
            }
        }
    }
}
