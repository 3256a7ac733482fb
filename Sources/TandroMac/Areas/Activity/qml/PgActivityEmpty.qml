import QtQuick
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Activity

// What the list shows without rows: loading, or the tab's empty state with its way out.
Column {
    id: root
    objectName: "activityEmpty"

    readonly property bool loading: !PgActivityModel.loaded && PgActivityModel.itemCount === 0
    readonly property bool focusTab: PgActivityModel.tab === 0

    topPadding: 36
    leftPadding: 16
    rightPadding: 16
    spacing: 6

    component Link: PgFlatStyle {
        required property string title
        objectName: "activityLink:" + title
        anchors.horizontalCenter: parent.horizontalCenter
        radius: 4
        fill: "transparent"
        leftPadding: 6
        rightPadding: 6
        topPadding: 3
        bottomPadding: 3
        Accessible.name: title
        contentItem: Text {
            text: parent.title
            font: PgLook.font(14.5, 400)
            color: TdxRoles.pageAccent
        }
    }

    Text {
        visible: root.loading
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("Loading\u2026")
        font: PgLook.font(14, 400)
        color: TdxRoles.pageHintInk
    }
    PgActivityArt {
        visible: !root.loading
        anchors.horizontalCenter: parent.horizontalCenter
        art: root.focusTab ? "partyPopper" : "giftBox"
        width: root.focusTab ? 150 : 140
        height: width
    }
    Item { visible: !root.loading; width: 1; height: 12 }
    Text {
        objectName: "activityEmptyTitle"
        visible: !root.loading
        width: root.width - 32
        horizontalAlignment: Text.AlignHCenter
        text: root.focusTab ? qsTr("You've cleared your suggestions") : qsTr("You're all caught up!")
        font: PgLook.font(16.5, 700)
        color: TdxRoles.pageInk
    }
    Text {
        visible: !root.loading
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(300, root.width - 32)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.focusTab ? qsTr("Check out the rest of your notifications in the Other tab.")
                            : qsTr("When there's new activity, you'll see it here.")
        font: PgLook.font(14, 400)
        color: TdxRoles.pageHintInk
    }
    Link {
        visible: !root.loading && root.focusTab
        title: qsTr("View other notifications")
        onClicked: PgActivityModel.tab = 1
    }
    Link {
        visible: !root.loading && !root.focusTab && PgActivityModel.readHidden
        title: qsTr("View read notifications")
        onClicked: PgActivityModel.unreadOnly = false
    }
    Link {
        visible: !root.loading && !root.focusTab && !PgActivityModel.readHidden && PgActivityModel.filterHidden
        title: qsTr("View all notifications")
        onClicked: {
            PgActivityModel.unreadOnly = false
            PgActivityModel.product = ""
            PgActivityModel.kind = ""
        }
    }
}
