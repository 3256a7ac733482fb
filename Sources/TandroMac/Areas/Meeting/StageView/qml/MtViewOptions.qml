import QtQuick
import Tandro.ShellKit
import Tandro.MeetingStage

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
        color: TdxRoles.mtPopover
        border.color: TdxRoles.mtDivider
        border.width: 1
        Row {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Text {
                id: label
                text: "View Options"
                color: TdxRoles.mtBright
                font: TdxTheme.font(12.5, Font.Normal)
            }
            ShSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.down"
                size: 8
                bold: true
                color: TdxRoles.mtBright
            }
        }
        TapHandler {
            gesturePolicy: TapHandler.WithinBounds
            onTapped: root.menuOpen = !root.menuOpen
        }
        Accessible.role: Accessible.Button
        Accessible.name: "View Options"
    }

    // Below the pill, moved so that it stays wholly in view: inside the window and the stage
    // that cuts off the tiles.
    Rectangle {
        id: menu
        objectName: "viewOptionsMenu"
        visible: root.menuOpen
        readonly property point placed: {
            const win = root.Window.window;
            void (root.menuOpen);
            void (root.Window.width);
            void (root.Window.height);
            if (!win || !root.menuOpen)
                return Qt.point((pill.width - width) / 2, pill.height + 6);
            let clipper = root.parent;
            while (clipper && !clipper.clip)
                clipper = clipper.parent;
            const bounds = ShPopupFit.inView(clipper ? clipper.mapToItem(null, 0, 0, clipper.width, clipper.height)
                                                     : Qt.rect(0, 0, win.width, win.height),
                                             Qt.size(win.width, win.height));
            const p = ShPopupFit.fit(pill.mapToItem(null, 0, 0, pill.width, pill.height), Qt.size(width, height),
                                     bounds, ShPopupFit.Below, ShPopupFit.Centre, 6);
            return root.mapFromItem(null, p.x, p.y);
        }
        x: placed.x
        y: placed.y
        z: 1
        width: 220
        height: rows.implicitHeight + 8
        radius: 8
        color: TdxRoles.mtSheet
        border.color: TdxRoles.mtSheetEdge
        border.width: 1
        MouseArea {
            anchors.fill: parent
        }
        Column {
            id: rows
            y: 4
            Repeater {
                model: root.tools ? root.tools.menuRows : null
                delegate: Item {
                    id: row
                    required property string title
                    required property bool checked
                    required property string action
                    required property bool separator
                    // A line saying why a tool is missing: read, not chosen.
                    readonly property bool note: row.action.startsWith("info:")
                    objectName: row.separator ? "" : row.note ? "viewOptionNote" : "viewOption:" + row.title
                    width: 220
                    height: row.separator ? 9 : row.note ? noteText.implicitHeight + 10 : 26
                    Text {
                        id: noteText
                        visible: row.note
                        x: 12
                        y: 5
                        width: 196
                        text: row.note ? row.title : ""
                        wrapMode: Text.WordWrap
                        color: TdxRoles.mtLabel
                        font: TdxTheme.font(12, Font.Normal)
                        Accessible.role: Accessible.StaticText
                        Accessible.name: row.title
                    }
                    Rectangle {
                        visible: row.separator
                        anchors.centerIn: parent
                        width: 204
                        height: 1
                        color: TdxRoles.mtSheetEdge
                    }
                    Rectangle {
                        visible: !row.separator && !row.note
                        x: 4
                        width: 212
                        height: 26
                        radius: 4
                        color: rowHover.hovered ? TdxTheme.brand : "transparent"
                        Text {
                            x: 8
                            anchors.verticalCenter: parent.verticalCenter
                            visible: row.checked
                            text: "\u2713"
                            color: TdxRoles.mtBright
                            font: TdxTheme.font(13, Font.Normal)
                        }
                        Text {
                            x: 26
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.title
                            color: TdxRoles.mtBright
                            font: TdxTheme.font(13, Font.Normal)
                        }
                        HoverHandler {
                            id: rowHover
                        }
                        TapHandler {
                            gesturePolicy: TapHandler.WithinBounds
                            onTapped: {
                                root.menuOpen = false
                                root.tools.menuAction(row.action)
                            }
                        }
                        Accessible.role: Accessible.MenuItem
                        Accessible.name: row.title
                        Accessible.checked: row.checked
                    }
                }
            }
        }
    }
}
