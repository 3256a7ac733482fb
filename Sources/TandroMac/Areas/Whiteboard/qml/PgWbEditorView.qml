import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Whiteboard

// The open board: the canvas under the corner chrome (back, title, save state, menu; avatar and
// share; undo and redo; zoom and shortcuts), the insert button and tool strip, and the toast.
Rectangle {
    id: root
    objectName: "wbEditor"
    property PgWbEditor editor: PgWbEditor { store: PgWbStore }
    color: TdxRoles.wbEditorBack

    Connections {
        target: root.editor
        function onRenameFocus() { rename.forceActiveFocus(); rename.selectAll() }
        function onBoardFocus() { canvas.forceActiveFocus() }
    }

    PgWbCanvasView {
        id: canvas
        anchors.fill: parent
        editor: root.editor
        Component.onCompleted: forceActiveFocus()
    }

    PgWbPill {
        x: 16
        y: 16
        PgWbChromeButton {
            objectName: "wbBack"
            symbol: "arrow.left"
            tip: "Back to whiteboards"
            onClicked: root.editor.back()
        }
        Item {
            width: root.editor.renaming ? rename.width + 16 : title.width + 16
            height: 38
            Text {
                id: title
                objectName: "wbTitle"
                visible: !root.editor.renaming
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 240)
                elide: Text.ElideRight
                text: root.editor.title
                font: TdxTheme.font(16)
                color: TdxRoles.pageInk
                ToolTip.visible: titleMouse.containsMouse && Window.window !== null
                ToolTip.text: root.editor.titleTip
            }
            // The title's whole frame, padding included, takes the click.
            MouseArea {
                id: titleMouse
                visible: !root.editor.renaming
                anchors.fill: parent
                hoverEnabled: true
                onClicked: root.editor.startRename()
            }
            TextField {
                id: rename
                objectName: "wbRename"
                visible: root.editor.renaming
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 240
                font: TdxTheme.font(15)
                text: root.editor.renameText
                onTextEdited: root.editor.renameText = text
                onAccepted: root.editor.commitRename(true)
                Keys.onEscapePressed: root.editor.commitRename(false)
                onActiveFocusChanged: if (!activeFocus) root.editor.commitRename(true)
            }
        }
        Item {
            objectName: "wbSaveState"
            width: 38
            height: 38
            Accessible.name: root.editor.saveText
            ToolTip.visible: cloudMouse.containsMouse && Window.window !== null
            ToolTip.text: root.editor.saveText
            MouseArea { id: cloudMouse; anchors.fill: parent; hoverEnabled: true }
            ShSymbol {
                anchors.centerIn: parent
                name: "cloud.fill"
                size: 22
                color: TdxRoles.pageInk
            }
            BusyIndicator {
                visible: root.editor.saveState === 1
                running: visible
                anchors.centerIn: parent
                width: 16
                height: 16
            }
            ShSymbol {
                visible: root.editor.saveState === 2
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: 9
                anchors.verticalCenterOffset: 8
                name: "exclamationmark.triangle.fill"
                size: 11
                color: TdxRoles.wbSaveWarning
            }
            ShSymbol {
                visible: root.editor.saveState !== 1 && root.editor.saveState !== 2
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 1.5
                name: "checkmark"
                size: 9
                bold: true
                color: TdxRoles.wbSavedTick
            }
        }
        PgWbChromeButton {
            id: menuButton
            objectName: "wbMenuButton"
            symbol: "line.3.horizontal"
            tip: "Menu"
            onClicked: boardMenu.open()
            PgWbPopup {
                id: boardMenu
                PgWbMenuList {
                    width: 230
                    prefix: "wbBoardMenu"
                    items: root.editor.menuItems
                    onDismiss: boardMenu.close()
                    onChosen: id => id === 3 ? shortcuts.open() : root.editor.choose("board", id)
                }
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 16
        y: 16
        spacing: 8
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 32
            PgWbAvatar {
                objectName: "wbMe"
                x: 4
                name: root.editor.meName
                size: 32
            }
        }
        Row {
            spacing: 1
            PgWbBlueButton {
                id: shareButton
                objectName: "wbShare"
                tl: 8
                tr: 0
                br: 0
                bl: 8
                symbol: "lock.fill"
                label: "Share"
                onClicked: sharePopup.open()
                PgWbPopup {
                    id: sharePopup
                    align: ShPopupFit.End
                    Loader {
                        active: sharePopup.opened
                        sourceComponent: PgWbSharePanel {
                            boardId: root.editor.boardId
                            title: root.editor.title
                            readOnly: root.editor.readOnly
                            meName: root.editor.meName
                            meId: root.editor.meId
                            ownerId: root.editor.ownerId
                            ownerName: root.editor.ownerName
                            onCopy: root.editor.copyLink()
                        }
                    }
                }
            }
            PgWbBlueButton {
                objectName: "wbCopyLink"
                tl: 0
                tr: 8
                br: 8
                bl: 0
                hpad: 10
                symbol: "link"
                glyph: 16
                tip: "Copy link"
                enabled: root.editor.boardId.length > 0
                onClicked: root.editor.copyLink()
            }
        }
    }

    PgWbPill {
        visible: !root.editor.readOnly
        x: 16
        y: root.height - height - 16
        PgWbChromeButton {
            objectName: "wbUndo"
            symbol: "arrow.uturn.backward"
            tip: "Undo (Ctrl+Z)"
            enabled: root.editor.canUndo
            onClicked: root.editor.undo()
        }
        PgWbChromeButton {
            objectName: "wbRedo"
            symbol: "arrow.uturn.forward"
            tip: "Redo (Ctrl+Y)"
            enabled: root.editor.canRedo
            onClicked: root.editor.redo()
        }
    }

    PgWbPill {
        x: root.width - width - 16
        y: root.height - height - 16
        PgWbChromeButton {
            objectName: "wbZoomOut"
            symbol: "minus"
            tip: "Zoom out (Ctrl -)"
            glyph: 14
            onClicked: root.editor.zoomOut()
        }
        PgFlatStyle {
            id: zoomLabel
            objectName: "wbZoom"
            radius: 10
            fill: TdxRoles.pageLilacFill
            leftPadding: 8
            rightPadding: 8
            width: Math.max(60, implicitWidth)
            height: 34
            anchors.verticalCenter: parent.verticalCenter
            text: root.editor.zoomLabel
            Accessible.name: "Reset to 100% (right-click for more)"
            ToolTip.visible: hovered && Window.window !== null
            ToolTip.text: "Reset to 100% (right-click for more)"
            ToolTip.delay: 600
            contentItem: Text {
                text: zoomLabel.text
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: TdxTheme.font(14)
                color: TdxRoles.pageVioletMark
            }
            onClicked: root.editor.zoomTo(1)
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: zoomMenu.popup()
            }
            Menu {
                id: zoomMenu
                MenuItem { text: "Zoom to fit"; onTriggered: root.editor.zoomFit() }
                MenuSeparator {}
                MenuItem { text: "Zoom to 50%"; onTriggered: root.editor.zoomTo(0.5) }
                MenuItem { text: "Zoom to 100%"; onTriggered: root.editor.zoomTo(1) }
                MenuItem { text: "Zoom to 200%"; onTriggered: root.editor.zoomTo(2) }
            }
        }
        PgWbChromeButton {
            objectName: "wbZoomIn"
            symbol: "plus"
            tip: "Zoom in (Ctrl +)"
            glyph: 14
            onClicked: root.editor.zoomIn()
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 9
            height: 24
            color: "transparent"
            Rectangle { anchors.centerIn: parent; width: 1; height: 24; color: TdxRoles.popupLine }
        }
        PgWbChromeButton {
            id: helpButton
            objectName: "wbHelp"
            symbol: "questionmark.circle"
            tip: "Keyboard shortcuts"
            onClicked: shortcuts.open()
            PgWbPopup {
                id: shortcuts
                side: ShPopupFit.Above
                align: ShPopupFit.End
                gap: 8
                PgWbShortcutsPanel {}
            }
        }
    }

    Column {
        visible: !root.editor.readOnly
        x: 16
        y: 88
        spacing: 14
        PgWbBlueButton {
            id: insert
            objectName: "wbInsert"
            width: 48
            height: 48
            tl: 24
            tr: 24
            br: 24
            bl: 24
            symbol: "plus"
            glyph: 18
            tip: "Insert"
            // A soft shadow below the round button, moved down as a whole so its rings stay whole.
            ShCardShadow {
                z: -2
                x: -blur
                y: 3 - blur
                width: parent.width + 2 * blur
                height: parent.height + 2 * blur
                radius: 24
                blur: 8
                offsetY: 0
                color: TdxTheme.shade(0.14)
            }
            onClicked: insertMenu.open()
            PgWbPopup {
                id: insertMenu
                side: ShPopupFit.After
                gap: 8
                PgWbMenuList {
                    width: 250
                    prefix: "wbInsertMenu"
                    items: root.editor.insertItems
                    onDismiss: insertMenu.close()
                    onChosen: id => root.editor.choose("insert", id)
                }
            }
        }
        PgWbToolbar {
            editor: root.editor
        }
    }

    Rectangle {
        objectName: "wbViewOnly"
        visible: root.editor.readOnly
        anchors.horizontalCenter: parent.horizontalCenter
        y: 26
        width: viewOnly.implicitWidth + 24
        height: viewOnly.implicitHeight + 11
        radius: 14
        color: TdxRoles.pageLilacFill
        ToolTip.visible: viewOnlyHover.hovered && Window.window !== null
        ToolTip.text: "You can view this whiteboard but not change it"
        ToolTip.delay: 600
        HoverHandler { id: viewOnlyHover }
        Row {
            id: viewOnly
            x: 12
            y: 5
            spacing: 6
            ShSymbol { anchors.verticalCenter: parent.verticalCenter; name: "eye"; size: 14; color: TdxRoles.pageVioletMark }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "View only"
                font: TdxTheme.font(13, Font.DemiBold)
                color: TdxRoles.pageVioletMark
            }
        }
    }

    Rectangle {
        objectName: "wbEditorToast"
        visible: root.editor.toast.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height - height - 28
        width: toastText.implicitWidth + 28
        height: toastText.implicitHeight + 17
        radius: 8
        color: TdxRoles.wbEditorToastFill
        Text {
            id: toastText
            anchors.centerIn: parent
            text: root.editor.toast
            font: TdxTheme.font(13)
            color: TdxRoles.wbEditorToastInk
        }
    }
}
