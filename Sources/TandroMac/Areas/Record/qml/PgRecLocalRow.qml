import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// One local recording: icon, name and state, size, and its buttons.
Item {
    id: row

    required property string title
    required property string subText
    required property string sizeText
    required property string a11yLabel
    required property bool playable
    required property bool convertible
    required property bool busy

    signal openFolder
    signal play
    signal convert
    signal deleteAsked

    readonly property color ink: TdxRoles.pageInk
    readonly property color sub: TdxRoles.pageHintInk

    implicitHeight: Math.max(60, body.implicitHeight + 16)

    component Outline: Rectangle {
        id: button
        required property string label
        required property string a11y
        signal clicked
        objectName: "localRecButton:" + label
        implicitWidth: text.implicitWidth + 24
        implicitHeight: 30
        radius: 8
        color: TdxRoles.localCardFill
        border.width: 1
        border.color: TdxRoles.localCardEdge
        Accessible.role: Accessible.Button
        Accessible.name: a11y
        Text {
            id: text
            anchors.centerIn: parent
            text: button.label
            font.pixelSize: 13
            color: row.ink
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: PgPal.isDark ? "white" : "black"
            opacity: press.pressed ? 0.14 : 0
        }
        MouseArea {
            id: press
            anchors.fill: parent
            onClicked: button.clicked()
        }
    }

    Row {
        id: body
        x: 32
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - 40
        spacing: 12

        Rectangle {
            width: 36
            height: 36
            radius: 8
            anchors.verticalCenter: parent.verticalCenter
            color: TdxRoles.pageLilacFill
            Accessible.ignored: true
            Text {
                anchors.centerIn: parent
                text: row.playable ? "▶" : "●"
                font.pixelSize: 16
                color: TdxRoles.pageVioletMark
            }
        }
        Column {
            width: body.width - 36 - 90 - buttons.width - 36
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Accessible.role: Accessible.StaticText
            Accessible.name: row.a11yLabel
            Text {
                width: parent.width
                text: row.title
                font.pixelSize: 14
                font.weight: Font.Medium
                color: row.ink
                elide: Text.ElideRight
            }
            Text {
                width: parent.width
                text: row.subText
                font.pixelSize: 12
                color: row.sub
                elide: Text.ElideRight
            }
        }
        Text {
            width: 90
            anchors.verticalCenter: parent.verticalCenter
            text: row.sizeText
            font.pixelSize: 13
            color: row.sub
            Accessible.ignored: true
        }
        Row {
            id: buttons
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Outline {
                label: "Open folder"
                a11y: "Open folder " + row.title
                onClicked: row.openFolder()
            }
            Outline {
                visible: row.playable
                label: "Play"
                a11y: "Play " + row.title
                onClicked: row.play()
            }
            Outline {
                visible: row.convertible
                label: "Convert"
                a11y: "Convert " + row.title
                onClicked: row.convert()
            }
            Outline {
                visible: !row.busy
                label: "Delete"
                a11y: "Delete " + row.title
                onClicked: row.deleteAsked()
            }
        }
    }
    Rectangle {
        x: 32
        anchors.bottom: parent.bottom
        width: parent.width - 32
        height: 1
        color: TdxRoles.pageDivider
    }
}
