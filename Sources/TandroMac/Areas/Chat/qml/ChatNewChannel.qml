import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Chat

// The new-channel form: a name of at least two characters (blanks at its ends do not count, tabs
// do), at most 60; the service's refusal shows here and the typed name stays.
ShFitPopup {
    id: root
    objectName: "chatNewChannelForm"
    width: 324
    // 12 around the form; 6 above and below and 4 beside inside it.
    topPadding: 18
    bottomPadding: 18
    leftPadding: 16
    rightPadding: 16
    background: Rectangle {
        color: TdxRoles.panelFill
        border.color: TdxRoles.pageLine
        radius: 8
    }
    property string error: ""

    onOpened: {
        error = ""
        name.text = ""
    }
    Connections {
        target: PgChatModel
        function onChannelDone(error) {
            root.error = error
            if (error.length === 0)
                root.close()
        }
    }
    function create() {
        const trimmed = name.text.replace(/^ +| +$/g, "")
        if (trimmed.length < 2)
            root.error = qsTr("A channel name needs at least 2 characters.")
        else
            PgChatModel.createChannelNow(trimmed)
    }
    Column {
        width: parent.width
        spacing: 8
        PgText {
            text: qsTr("New channel")
            size: 14
            color: TdxRoles.chatInk
            weight: 600
        }
        TextField {
            id: name
            objectName: "chatChannelName"
            width: parent.width
            maximumLength: 60
            font: PgLook.font(13, 400)
            placeholderText: qsTr("Channel name")
            onAccepted: root.create()
        }
        PgText {
            visible: root.error.length > 0
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: root.error
            size: 12
            color: TdxRoles.formErrorInk
            weight: 400
        }
        PgPrimaryStyle {
            objectName: "chatCreateChannel"
            anchors.right: parent.right
            text: qsTr("Create")
            onClicked: root.create()
        }
    }
}
