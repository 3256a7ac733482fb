import QtQuick
import Tandro.ShellKit
import Tandro.Core
import Tandro.Meeting.Views

// The body of one chat line: an animated GIF, a chat file's card, or the text itself.
Loader {
    id: body
    required property string text
    // The widest the body may grow.
    property real maxWidth: 300
    readonly property var shape: MtChatRich.body(text)

    sourceComponent: shape.kind === "gif" ? gifBody : shape.kind === "file" ? fileBody : textBody

    Component {
        id: textBody
        TextEdit {
            objectName: "chatText"
            width: Math.min(body.maxWidth, implicitWidth)
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            text: body.text
            topPadding: 7
            leftPadding: 10
            bottomPadding: 8
            rightPadding: 10
            font: TdxTheme.font(13)
            color: "white"
        }
    }

    Component {
        id: gifBody
        Item {
            implicitWidth: 228
            implicitHeight: 173
            MtGifImage {
                objectName: "chatGif"
                settings: SettingsStore
                x: 4
                y: 4
                width: 220
                height: 165
                source: body.shape.url
                placeholder: TdxRoles.mtPicturePending
                radius: 4
                Accessible.role: Accessible.Graphic
                Accessible.name: "GIF"
            }
        }
    }

    Component {
        id: fileBody
        Item {
            objectName: "chatFile"
            implicitWidth: fileRow.implicitWidth + 30
            implicitHeight: fileRow.implicitHeight + 24
            Accessible.role: Accessible.Button
            Accessible.name: "Download " + body.shape.name
            Accessible.onPressAction: MtChatRich.openFile(body.text)

            Row {
                id: fileRow
                x: 14
                y: 12
                spacing: 10
                MtLineIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    data: MtIcons.doc
                    lineWidth: 1.5
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        objectName: "fileName"
                        width: Math.min(implicitWidth, 190)
                        text: body.shape.name
                        elide: Text.ElideRight
                        font: TdxTheme.font(13, Font.DemiBold)
                        color: "white"
                    }
                    Text {
                        text: "Download"
                        font: TdxTheme.font(11)
                        color: MtMenuLook.hint
                    }
                }
            }
            TapHandler { onTapped: MtChatRich.openFile(body.text) }
        }
    }
}
