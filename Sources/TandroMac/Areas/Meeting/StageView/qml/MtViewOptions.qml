import QtQuick
import Tandro.ShellKit

// The "View Options" pill over a remote share and its menu: zoom, annotate, pop out.
Item {
    id: root
    required property var tools
    property bool menuOpen: false

    width: pill.width
    height: pill.height

    Rectangle {
        id: pill
        objectName: "viewOptionsPill"
        width: label.implicitWidth + 22 + 14
        height: 26
        radius: 13
        color: TdxTheme.argb(0xE6262626)
        border.color: TdxTheme.rgb(0x3A3A3A)
        border.width: 1
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Text {
                id: label
                text: "View Options"
                color: TdxTheme.rgb(0xFFFFFF)
                font: TdxTheme.font(12.5, Font.Normal)
            }
            ShSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.down"
                size: 8
                bold: true
                color: TdxTheme.rgb(0xFFFFFF)
            }
        }
        TapHandler {
            gesturePolicy: TapHandler.WithinBounds
            onTapped: root.menuOpen = !root.menuOpen
        }
        Accessible.role: Accessible.Button
        Accessible.name: "View Options"
    }

    Rectangle {
        objectName: "viewOptionsMenu"
        visible: root.menuOpen
        anchors.horizontalCenter: pill.horizontalCenter
        y: pill.height + 6
        width: 220
        height: rows.implicitHeight + 8
        radius: 8
        color: TdxTheme.rgb(0x262628)
        border.color: TdxTheme.rgb(0x4A4B4E)
        border.width: 1
        MouseArea {
            anchors.fill: parent
        }
        Column {
            id: rows
            y: 4
            Repeater {
                model: root.tools ? root.tools.menuRows : []
                delegate: Item {
                    id: row
                    required property var modelData
                    objectName: modelData.separator ? "" : "viewOption:" + modelData.title
                    width: 220
                    height: modelData.separator ? 9 : 26
                    Rectangle {
                        visible: row.modelData.separator
                        anchors.centerIn: parent
                        width: 204
                        height: 1
                        color: TdxTheme.rgb(0x4A4B4E)
                    }
                    Rectangle {
                        visible: !row.modelData.separator
                        x: 4
                        width: 212
                        height: 26
                        radius: 4
                        color: rowHover.hovered ? TdxTheme.rgb(0x4A35FF) : "transparent"
                        Text {
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            visible: row.modelData.checked === true
                            text: "\u2713"
                            color: TdxTheme.rgb(0xFFFFFF)
                            font: TdxTheme.font(13, Font.Normal)
                        }
                        Text {
                            x: 26
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.title || ""
                            color: TdxTheme.rgb(0xFFFFFF)
                            font: TdxTheme.font(13, Font.Normal)
                        }
                        HoverHandler {
                            id: rowHover
                        }
                        TapHandler {
                            gesturePolicy: TapHandler.WithinBounds
                            onTapped: {
                                root.menuOpen = false
                                root.tools.menuAction(row.modelData.action)
                            }
                        }
                        Accessible.role: Accessible.MenuItem
                        Accessible.name: row.modelData.title || ""
                    }
                }
            }
        }
    }
}
