import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Settings

// The foot of an inline confirmation: "Cancel", then the filled primary action.
Row {
    id: root

    required property string primary
    property string primaryName: ""
    property string cancelName: ""
    signal cancel()
    signal confirm()

    spacing: 8

    // A question opened at the page's foot brings its answers into view.
    function reveal() {
        let f = root.parent
        while (f && (f.contentY === undefined || f.contentItem === undefined)) {
            if (f.forceLayout)
                f.forceLayout()
            f = f.parent
        }
        if (!f)
            return
        const bottom = root.mapToItem(f.contentItem, 0, root.height).y + 12
        if (bottom > f.contentY + f.height)
            f.contentY = Math.min(bottom - f.height, Math.max(0, f.contentHeight - f.height))
    }
    onVisibleChanged: if (visible) Qt.callLater(reveal)

    component Choice: T.AbstractButton {
        id: choice

        property bool filled: false

        activeFocusOnTab: true
        leftPadding: 14
        rightPadding: 14
        topPadding: 4
        bottomPadding: 4
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        anchors.verticalCenter: parent.verticalCenter
        Keys.onSpacePressed: clicked()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        Accessible.role: Accessible.Button
        Accessible.name: text
        background: Rectangle {
            radius: 6
            color: choice.filled ? TdxRoles.stBrand : "transparent"
            border.width: choice.filled ? 0 : 1
            border.color: TdxRoles.stOutlineEdge
            StFocusRing { on: choice.activeFocus; ring: 6 }
        }
        contentItem: StText {
            text: choice.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            size: 13
            color: choice.filled ? TdxRoles.stBrandInk : TdxRoles.pageInk
        }
    }

    Choice { objectName: root.cancelName; text: "Cancel"; onClicked: root.cancel() }
    Choice {
        objectName: root.primaryName
        text: root.primary
        filled: true
        onClicked: root.confirm()
    }
}
