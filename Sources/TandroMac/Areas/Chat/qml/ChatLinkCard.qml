import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Chat

// The preview of a message's first link: the site, the page's title and description, and its
// picture (a GIF moves unless animations are switched off). A click opens the link.
PgFlatStyle {
    id: root

    required property string url
    required property var data

    readonly property string image: data.image || ""

    objectName: "chatLinkCard"
    radius: 8
    fill: "transparent"
    topInset: 2
    topPadding: 2
    implicitHeight: visible ? frame.height + 2 : 0
    ToolTip.visible: hovered
    ToolTip.text: url
    Accessible.role: Accessible.Link
    Accessible.name: data.title || url
    onClicked: PgChatModel.openLink(url)

    contentItem: Item {
        implicitHeight: frame.height
        Rectangle {
            id: frame
            width: parent.width
            height: Math.max(texts.implicitHeight, picture.visible ? 72 : 0) + 20
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: TdxRoles.pageLine
            Column {
                id: texts
                x: 12
                y: 10
                width: parent.width - 24 - (picture.visible ? 72 + 12 : 0)
                spacing: 3
                PgText {
                    visible: text.length > 0
                    width: parent.width
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: root.data.site || ""
                    size: 12
                    color: TdxRoles.chatSecondInk
                    weight: 400
                }
                PgText {
                    visible: text.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: root.data.title || ""
                    size: 14
                    color: TdxRoles.pageVioletInk
                    weight: 600
                }
                PgText {
                    visible: text.length > 0
                    width: parent.width
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: root.data.desc || ""
                    size: 13
                    color: TdxRoles.pageMutedInk
                    weight: 400
                }
            }
            Item {
                id: picture
                readonly property bool animated: PgChatModel.animatePicture(root.image)
                visible: root.image.length > 0
                x: parent.width - 12 - 72
                y: 10
                width: 72
                height: 72
                Accessible.ignored: true
                // Rounded corners without a shader: the picture is drawn into a clipped layer.
                layer.enabled: true
                AnimatedImage {
                    objectName: "chatCardGif"
                    anchors.fill: parent
                    visible: picture.animated
                    source: picture.animated ? root.image : ""
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                Image {
                    anchors.fill: parent
                    visible: !picture.animated
                    source: picture.animated ? "" : root.image
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
            }
        }
    }
}
