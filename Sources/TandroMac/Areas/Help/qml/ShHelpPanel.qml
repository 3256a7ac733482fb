import QtQuick
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Home
import Tandro.Help

// The assistant's panel: a header, the conversation after its greeting and suggested questions,
// and the question box. The conversation lives as long as the panel.
Item {
    id: helpRoot
    objectName: "helpPanel"

    property string context: "signin"
    property bool focusOnAppear: false
    property int hoverAction: -1

    readonly property ShHelpChat chat: ShHelpChat {
        given: helpRoot.context
    }

    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Tandro Assistant")

    // The kicker spaces its letters on top of the page font.
    component KickerText: Text {
        font: PgLook.font(11, 600)
    }

    ShRoundFill {
        anchors.fill: parent
        radius: 28
        color: TdxRoles.windowFill
    }

    Connections {
        target: ShHomeModel
        function onHelpFocusTickChanged() { focusLater.restart() }
    }
    Timer {
        id: focusLater
        interval: 100
        onTriggered: box.forceActiveFocus()
    }
    Component.onCompleted: if (helpRoot.focusOnAppear) focusLater.restart()

    Column {
        id: header
        x: 18
        y: 22
        width: parent.width - 36
        Row {
            spacing: 14
            ShHelpStarBadge {}
            Column {
                anchors.verticalCenter: parent.verticalCenter
                KickerText {
                    text: qsTr("ASK ANYTHING")
                    font.letterSpacing: 1.32
                    color: TdxRoles.helpKickerInk
                }
                Text {
                    text: qsTr("Tandro Assistant")
                    font: PgLook.font(24, 700)
                    color: TdxRoles.helpTitleInk
                    elide: Text.ElideRight
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "helpList"
        anchors.top: header.bottom
        anchors.topMargin: 12
        anchors.bottom: inputRow.top
        x: 18
        width: parent.width - 36
        clip: true
        spacing: 0
        model: helpRoot.chat
        header: ShHelpGreeting {
            width: list.width
            chat: helpRoot.chat
        }
        delegate: ShHelpRow {
            width: list.width
            chat: helpRoot.chat
            panel: helpRoot
        }
        onCountChanged: Qt.callLater(list.positionViewAtEnd)
    }
    ShScrollBar {
        view: list
        anchors.top: list.top
        anchors.bottom: list.bottom
        anchors.right: list.right
    }

    Item {
        id: inputRow
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        x: 16
        width: parent.width - 32
        height: 54

        ShRoundFill {
            anchors.fill: parent
            radius: 27
            color: TdxRoles.helpFieldFill
            edge: box.activeFocus ? TdxTheme.brand : TdxRoles.helpEdge
            edgeWidth: 1
        }
        ShTextField {
            id: box
            objectName: "helpInput"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 16 - send.width - 8
            placeholderText: qsTr("Ask a question")
            placeholderTextColor: TdxRoles.pageHintInk
            text: helpRoot.chat.input
            onTextEdited: helpRoot.chat.input = text
            font: PgLook.font(14, 400)
            color: TdxRoles.pageInk
            Accessible.name: qsTr("Ask a question")
            onAccepted: helpRoot.chat.send()
        }
        Connections {
            target: helpRoot.chat
            function onInputChanged() { if (box.text !== helpRoot.chat.input) box.text = helpRoot.chat.input }
        }
        ShVeilButton {
            id: send
            objectName: "helpSend"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 38
            implicitHeight: 38
            radius: 19
            veil: ShThemeState.dark ? "white" : "black"
            pressedVeil: "transparent"
            hover: 0.07
            press: 0.14
            disabledOpacity: 0.4
            ShTip {
                text: qsTr("Send (Enter)")
                shown: send.hovered
                delay: 0
            }
            Accessible.name: qsTr("Send")
            onClicked: helpRoot.chat.send()
            contentItem: Item {
                ShHelpGradient {
                    anchors.fill: parent
                    radius: 19
                }
                ShSymbol {
                    anchors.centerIn: parent
                    name: "arrow.right"
                    size: 15
                    color: "white"
                }
            }
        }
    }
}
