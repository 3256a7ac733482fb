import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting.Views

// The GIF popover's content: a search field, the results two to a row, the attribution. It
// sends nothing itself: a picked GIF's address goes to `picked`. Always dark.
Column {
    id: picker
    signal picked(string url)

    objectName: "gifPicker"
    width: 280
    spacing: 8

    MtGifSearch { id: search }
    Component.onCompleted: search.load("")

    Rectangle {
        width: parent.width
        height: 28
        radius: 5
        color: TdxRoles.mtGifPanel
        border.color: MtMenuLook.menuEdge
        border.width: 1
        TextInput {
            id: field
            objectName: "gifQuery"
            x: 8
            width: parent.width - 16
            anchors.verticalCenter: parent.verticalCenter
            font: TdxTheme.font(13)
            color: "white"
            clip: true
            focus: true
            onAccepted: search.load(text)
            Accessible.role: Accessible.EditableText
            Accessible.name: "Search GIPHY"
            Text {
                visible: field.text.length === 0
                text: "Search GIPHY"
                font: field.font
                color: MtMenuLook.quiet
            }
        }
    }

    ScrollView {
        id: results
        objectName: "gifResults"
        width: parent.width
        height: 300
        clip: true
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn
        contentWidth: width

        Item {
            width: results.width
            implicitHeight: search.state === MtGifSearch.Results ? grid.implicitHeight : quiet.implicitHeight

            Text {
                id: quiet
                objectName: "gifState"
                visible: search.state !== MtGifSearch.Results
                x: 4
                topPadding: 12
                bottomPadding: 12
                width: parent.width - 8
                text: search.stateText
                wrapMode: Text.Wrap
                font: TdxTheme.font(12)
                color: TdxRoles.mtGreyInk
            }
            Grid {
                id: grid
                objectName: "gifGrid"
                visible: search.state === MtGifSearch.Results
                columns: 2
                spacing: 6
                Repeater {
                    model: search
                    delegate: MtGifCell {
                        onPicked: (url) => picker.picked(url)
                    }
                }
            }
        }
    }

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignRight
        text: "Powered by GIPHY"
        font: TdxTheme.font(10.5)
        color: TdxRoles.mtGreyInk
    }
}
