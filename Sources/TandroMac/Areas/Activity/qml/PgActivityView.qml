import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Activity

// The Activity Center flyout: header with More and Close, the Focus and Other tabs with Filter
// and Mark all as read, and the list or its empty state. Collects while on screen.
Item {
    id: view
    objectName: "activityView"

    readonly property PgActivityModel model: PgActivityModel

    Component.onCompleted: PgActivityModel.start()
    Component.onDestruction: PgActivityModel.stopTimer()

    component HeaderIcon: PgFlatStyle {
        required property string tip
        radius: 6
        fill: "transparent"
        implicitWidth: 28
        implicitHeight: 28
        ToolTip.text: tip
        ToolTip.visible: hovered && Window.window !== null
        ToolTip.delay: 600
        Accessible.name: tip
    }

    Item {
        id: header
        width: parent.width
        height: 52
        Text {
            anchors.centerIn: parent
            text: qsTr("Activity Center")
            font: PgLook.font(16, 600)
            color: TdxRoles.pageInk
        }
        HeaderIcon {
            id: moreButton
            objectName: "activityMore"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            tip: qsTr("More")
            onClicked: morePop.open()
            contentItem: ShSymbol { name: "ellipsis"; size: 12; color: TdxRoles.pageInk }
            Popup {
                id: morePop
                y: parent.height + 4
                padding: 0
                background: null
                PgMenuList {
                    width: 210
                    icons: false
                    entries: [
                        { id: 0, title: qsTr("Mark all as read"), action: () => PgActivityModel.markAllRead() },
                        { id: 1, title: qsTr("Notification settings"), action: () => PgActivityModel.openSettings() }
                    ]
                    onDismiss: morePop.close()
                }
            }
        }
        HeaderIcon {
            objectName: "activityClose"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            tip: qsTr("Close")
            onClicked: PgActivityModel.closeFlyout()
            contentItem: ShSymbol { name: "xmark"; size: 11; color: TdxRoles.pageInk }
        }
    }

    Item {
        id: tabs
        anchors.top: header.bottom
        x: 20
        width: parent.width - 40
        height: 40
        Row {
            anchors.bottom: parent.bottom
            spacing: 22
            Repeater {
                model: [qsTr("Focus"), qsTr("Other")]
                PgFlatStyle {
                    required property string modelData
                    required property int index
                    readonly property bool selected: PgActivityModel.tab === index
                    objectName: "activityTab" + index
                    radius: 4
                    fill: "transparent"
                    leftPadding: 1
                    rightPadding: 1
                    topPadding: 6
                    onClicked: if (!selected) PgActivityModel.tab = index
                    Accessible.name: modelData
                    contentItem: Column {
                        spacing: 8
                        Text {
                            id: tabTitle
                            text: modelData
                            font: PgLook.font(15, 600)
                            color: selected ? TdxRoles.pageInk : TdxRoles.pageHintInk
                        }
                        Rectangle {
                            width: tabTitle.width
                            height: 2
                            radius: 1
                            color: selected ? TdxTheme.brand : "transparent"
                        }
                    }
                }
            }
        }
        Row {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 4
            spacing: 10
            HeaderIcon {
                id: filterButton
                objectName: "activityFilter"
                tip: qsTr("Filter")
                onClicked: filterPop.open()
                contentItem: ShPathStroke {
                    canvas: Qt.size(24, 24)
                    data: "M6,8 L18,8 M8.5,12 L15.5,12 M10.8,16 L13.2,16"
                    lineWidth: 1.6
                    color: TdxRoles.activityToolInk
                }
                PgActivityFilter {
                    id: filterPop
                    y: parent.height + 4
                    x: parent.width - width
                }
            }
            HeaderIcon {
                objectName: "activityMarkAll"
                tip: qsTr("Mark all as read")
                onClicked: PgActivityModel.markAllRead()
                contentItem: ShPathStroke {
                    canvas: Qt.size(24, 24)
                    data: "M3,12.5 L7,16.5 L14.5,8 M11,15.5 L12,16.5 L21,7"
                    lineWidth: 1.7
                    color: TdxRoles.activityToolInk
                }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: TdxRoles.toolbarLine
        }
    }

    Rectangle {
        id: notice
        objectName: "activityNotice"
        visible: PgActivityModel.notice.length > 0
        anchors.top: tabs.bottom
        anchors.topMargin: visible ? 8 : 0
        x: 8
        width: parent.width - 16
        height: visible ? noticeText.implicitHeight + 16 : 0
        radius: 6
        color: TdxRoles.errorNoticeFill
        Text {
            id: noticeText
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 40
            wrapMode: Text.Wrap
            text: PgActivityModel.notice
            font: PgLook.font(13, 400)
            color: TdxRoles.pageInk
        }
        HeaderIcon {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            tip: qsTr("Close")
            onClicked: PgActivityModel.closeNotice()
            contentItem: ShSymbol { name: "xmark"; size: 10; color: TdxRoles.pageInk }
        }
    }

    PgKeyCatcher {
        objectName: "activityKeys"
        slot: "activity.list"
    }

    ListView {
        id: list
        objectName: "activityList"
        anchors.top: notice.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        x: 8
        width: parent.width - 16
        clip: true
        spacing: 2
        model: PgActivityModel
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: PgActivityRow {
            width: list.width
        }
        PgActivityEmpty {
            visible: list.count === 0
            width: list.width
        }
    }
}
