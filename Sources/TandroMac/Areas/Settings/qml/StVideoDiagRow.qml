import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Settings

// "Save a video diagnostic (4 s)": four seconds of the preview saved to a folder.
Column {
    id: row

    spacing: 2
    topPadding: 10
    StVideoDiagModel { id: diag; hubs: StMediaHubs }
    Component.onCompleted: diag.start()
    Component.onDestruction: diag.stop()

    Row {
        spacing: 12
        Item {
            width: link.width
            height: link.height
            HoverHandler { id: hover }
            ToolTip.visible: hover.hovered && diag.tip.length > 0
            ToolTip.text: diag.tip
            StLinkButton {
                id: link
                objectName: "diagLink"
                text: diag.label
                enabled: diag.enabled
                opacity: enabled ? 1 : 0.45
                onClicked: diag.run()
            }
        }
        StText { objectName: "diagStatus"; visible: diag.status.length > 0; text: diag.status; size: 13; color: TdxRoles.pageHintInk }
    }
    Row {
        visible: diag.savedText.length > 0
        spacing: 12
        // The whole path can be read: a long one wraps, within a path's name too.
        StText {
            objectName: "diagSaved"
            width: Math.min(implicitWidth, 520)
            wrap: true
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            text: diag.savedText
            size: 13
            color: TdxRoles.pageHintInk
        }
        StLinkButton { text: "Open folder"; onClicked: diag.openFolder() }
    }
}
