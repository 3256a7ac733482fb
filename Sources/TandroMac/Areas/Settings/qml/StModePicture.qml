import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// The colour-mode tile's picture: small app windows in light, dark, or both.
Item {
    id: root

    required property int index

    width: 137
    height: 65
    clip: true

    component Mini: Item {
        id: mini
        property bool dark
        property real side
        property real header
        property real rowTop
        clip: true
        Rectangle { anchors.fill: parent; color: parent.dark ? TdxRoles.stArtDarkBar : TdxRoles.stArtWhite }
        Rectangle { width: parent.width; height: parent.header; color: parent.dark ? TdxRoles.stArtDarkWindow : TdxRoles.stArtLightWindow }
        Rectangle {
            y: parent.header
            width: parent.side
            height: parent.height - parent.header
            color: parent.dark ? TdxRoles.stArtInk : TdxRoles.stArtLightPage
        }
        Row {
            x: parent.side + 5
            y: parent.rowTop
            spacing: 3
            Rectangle {
                width: 6; height: 6; radius: 3
                anchors.verticalCenter: parent.verticalCenter
                color: mini.dark ? TdxRoles.stArtDarkLine : TdxRoles.stArtLightLine
            }
            Rectangle {
                width: 39; height: 7; radius: 1.5
                color: mini.dark ? TdxRoles.stArtDarkLine : TdxRoles.stArtLightPage
                Rectangle { x: 3; y: 1.3; width: 31; height: 1; color: mini.dark ? TdxRoles.stArtLightLine : TdxRoles.stArtDarkLine }
                Rectangle { x: 3; y: 4.3; width: 11; height: 1; color: mini.dark ? TdxRoles.stArtLightLine : TdxRoles.stArtDarkLine }
            }
        }
    }

    Mini {
        visible: root.index !== 2
        x: 25; y: 9.5; width: 87; height: 55.5
        dark: root.index === 1; side: 24; header: 8; rowTop: 14
    }
    Mini {
        visible: root.index === 2
        x: 23.5; y: 17; width: 80; height: 48
        dark: false; side: 22; header: 7; rowTop: 13
    }
    Mini {
        visible: root.index === 2
        x: 33.5; y: 38.5; width: 80; height: 26.5
        dark: true; side: 21; header: 7; rowTop: 11
    }
}
