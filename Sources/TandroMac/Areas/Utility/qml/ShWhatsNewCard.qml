pragma ComponentBehavior: Bound

import QtQuick
import Tandro.ShellKit

// What's new in this version: fixed items of the build.
Column {
    id: card
    objectName: "whatsNewCard"

    required property string version
    readonly property color ink: TdxRoles.pageInk

    width: 300
    spacing: 8

    Text {
        text: qsTr("What's new in Tandro ") + card.version
        font: TdxTheme.font(16, Font.Bold)
        color: card.ink
    }
    Repeater {
        model: [qsTr("New meeting options open below the arrow."),
            qsTr("The meeting toolbar keeps every button visible; a narrow window moves extras into More."),
            qsTr("The Recording badge shows only while the meeting is really recorded.")]
        Row {
            id: item
            required property string modelData
            Text {
                width: 14
                text: "•"
                font: TdxTheme.font(13)
                color: card.ink
            }
            Text {
                width: card.width - 14
                text: item.modelData
                wrapMode: Text.Wrap
                font: TdxTheme.font(13)
                color: card.ink
            }
        }
    }
}
