import QtQuick
import Tandro.ShellKit

// About: the monogram, the product, its version and build.
Column {
    id: card
    objectName: "aboutCard"

    required property string version
    required property string build

    width: 260
    spacing: 6

    component Line: TextEdit {
        readOnly: true
        selectByMouse: true
        font: TdxTheme.font(13)
        color: TdxRoles.pageBodyInk
    }

    Row {
        spacing: 8
        Rectangle {
            width: 28
            height: 28
            radius: 8
            color: TdxRoles.aboutArtBack
            Text {
                anchors.centerIn: parent
                text: "T"
                font: TdxTheme.font(12, Font.Bold)
                color: TdxTheme.pink
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Tandro for Linux")
            font: TdxTheme.font(16, Font.Bold)
            color: TdxRoles.pageInk
        }
    }
    Line {
        text: qsTr("Version ") + card.version
    }
    Line {
        visible: card.build !== ""
        text: qsTr("Build ") + card.build
    }
    Line {
        text: qsTr("Teaching meetings for academies.")
    }
}
