import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Activity

// The filter flyout: unread only, and the product, type and sort sub-menus.
Popup {
    id: pop

    property int subMenu: -1

    padding: 0
    width: 232
    onClosed: subMenu = -1
    background: ShRoundFill {
        radius: 8
        color: TdxRoles.panelFill
        edge: TdxRoles.popupLine
        edgeWidth: 1
    }

    function choices(index) {
        const rows = index === 0 ? PgActivityModel.productChoices()
                   : index === 1 ? PgActivityModel.kindChoices()
                   : [{ title: qsTr("Newest first"), value: false, on: !PgActivityModel.sortOldest },
                      { title: qsTr("Oldest first"), value: true, on: PgActivityModel.sortOldest }]
        return rows.map((r, i) => ({ id: i, title: r.title, checked: r.on, action: () => {
            if (index === 0) PgActivityModel.product = r.value
            else if (index === 1) PgActivityModel.kind = r.value
            else PgActivityModel.sortOldest = r.value
            pop.close()
        } }))
    }

    component Divider: Item {
        width: pop.width
        height: 9
        Rectangle { y: 4; width: parent.width; height: 1; color: TdxRoles.popupLine }
    }
    component SubRow: PgFlatStyle {
        id: sub
        required property int index
        required property string title
        objectName: "activitySub" + index
        x: 4
        width: pop.width - 8
        height: 38
        radius: 4
        fill: "transparent"
        leftPadding: 10
        rightPadding: 8
        onClicked: pop.subMenu = index
        Accessible.name: title
        contentItem: Item {
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: sub.title
                font: PgLook.font(14, 400)
                color: TdxRoles.pageInk
            }
            ShSymbol {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                size: 10
                color: TdxRoles.pageTipInk
            }
        }
        Popup {
            x: sub.width + 4
            padding: 0
            background: null
            visible: pop.subMenu === sub.index && pop.visible
            onClosed: if (pop.subMenu === sub.index) pop.subMenu = -1
            PgMenuList {
                width: 200
                icons: false
                entries: pop.choices(sub.index)
                onDismiss: pop.subMenu = -1
            }
        }
    }

    Column {
        topPadding: 4
        bottomPadding: 4
        Item {
            width: pop.width
            height: 40
            Text {
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Show unread only")
                font: PgLook.font(14, 400)
                color: TdxRoles.pageInk
            }
            PgSwitch {
                objectName: "activityUnreadOnly"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                isOn: PgActivityModel.unreadOnly
                onFlip: on => PgActivityModel.unreadOnly = on
            }
        }
        Divider {}
        SubRow { index: 0; title: qsTr("Product") }
        SubRow { index: 1; title: qsTr("Notification type") }
        Divider {}
        SubRow { index: 2; title: PgActivityModel.tab === 0 ? qsTr("Sort 'Focus' by") : qsTr("Sort 'Other' by") }
    }
}
