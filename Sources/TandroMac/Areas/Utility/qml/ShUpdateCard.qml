import QtQuick
import Tandro.ShellKit
import Tandro.Utility

// The update check: checking, then up to date, an update to download, or why it could not tell.
Column {
    id: card
    objectName: "updateCard"

    required property string version
    property bool dark: false
    signal close

    readonly property color ink: TdxRoles.pageInk

    width: 280
    spacing: 10

    ShUpdateCheck {
        id: check
        actions: ShUtilityActions
        Component.onCompleted: run()
    }

    Row {
        spacing: 8
        ShSpinner {
            ink: card.ink
            visible: check.checking
            width: 16
            height: 16
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            objectName: "updateTitle"
            text: check.title
            font: TdxTheme.font(15, Font.Bold)
            color: card.ink
        }
    }
    Text {
        objectName: "updateMessage"
        width: card.width
        text: check.message
        wrapMode: Text.Wrap
        font: TdxTheme.font(13)
        color: TdxRoles.pageBodyInk
    }
    Row {
        anchors.right: parent.right
        spacing: 8
        ShUtilButton {
            objectName: "updateClose"
            label: check.closeText
            dark: card.dark
            onClicked: card.close()
        }
        ShUtilButton {
            objectName: "updateDownload"
            visible: check.downloadUrl !== ""
            label: qsTr("Download")
            primary: true
            dark: card.dark
            onClicked: {
                check.download()
                card.close()
            }
        }
    }
}
