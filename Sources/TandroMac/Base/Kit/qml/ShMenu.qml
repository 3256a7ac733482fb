import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tandro.ShellKit

// A menu of the app's menu bar: as wide as its widest entry, in the theme's colours. Pointing at
// an entry that cannot act shows why.
T.Menu {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    contentWidth: ShMenuLook.widest(control, control.count)
    padding: 4
    margins: 0
    overlap: 1
    palette.mid: ShMenuLook.edge
    palette.toolTipBase: ShMenuLook.fill
    palette.toolTipText: ShMenuLook.ink
    palette.dark: ShMenuLook.edge

    delegate: ShMenuItem {}

    // The open menu is what a screen reader lands on: it is named by its title, which the menu
    // itself does not hand on. The page that holds the entries takes it.
    Component.onCompleted: {
        const page = control.contentItem ? control.contentItem.parent : null
        if (page && page.title !== undefined)
            page.title = Qt.binding(() => control.title)
    }

    contentItem: ListView {
        id: list

        // The entry under the pointer, or null.
        readonly property Item pointed: hover.hovered
            ? list.itemAt(hover.point.position.x, hover.point.position.y + list.contentY) : null
        readonly property string why: pointed && !pointed.enabled && pointed.tip !== undefined ? pointed.tip : ""

        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window
            ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: control.currentIndex

        HoverHandler {
            id: hover
        }
        ToolTip {
            objectName: "menuTip"
            y: list.pointed ? list.pointed.y - list.contentY + list.pointed.height + 2 : 0
            x: list.pointed ? list.pointed.x + ShMenuLook.padH : 0
            visible: list.why.length > 0
            delay: 400
            text: list.why
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 40
        radius: 6
        color: ShMenuLook.fill
        border.color: ShMenuLook.edge
    }
}
