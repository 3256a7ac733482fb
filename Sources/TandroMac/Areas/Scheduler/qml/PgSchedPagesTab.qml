import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// The booking pages: each with its link, its on/off switch and its actions, and the button
// that makes a new one.
Column {
    id: root
    required property var model
    signal openPage(int index)
    signal confirm(string kind, string id, string title, string text, string primary)

    spacing: 12
    topPadding: 24
    Row {
        width: root.width
        PgText { width: parent.width - (create.visible ? create.width : 0); text: qsTr("Booking pages"); size: 20; weight: 600; color: TdxRoles.pageInk }
        // Only the academy's admins make pages; a teacher is told to ask them.
        PgSchedPrimary {
            id: create
            objectName: "schedNewPage"
            visible: root.model.isAdmin && root.model.loaded
            plus: true
            text: qsTr("Create booking page")
            onClicked: root.openPage(-1)
        }
    }
    PgText {
        objectName: "schedPagesIntro"
        width: Math.min(root.width, 720); wrapMode: Text.Wrap; size: 14; weight: 400; color: TdxRoles.pageMutedInk
        text: root.model.isAdmin
              ? qsTr("Students or parents pick a time on a booking page, and the class is added to the teacher's calendar.")
              : qsTr("Booking pages your academy made for you. Students or parents pick a time and the class is added to your calendar.")
    }
    Rectangle {
        visible: root.model.pages.length === 0
        width: Math.min(root.width, 720)
        height: empty.implicitHeight + 48
        radius: 8
        color: "transparent"
        border.color: TdxRoles.pageLine
        Column {
            id: empty
            x: 24; y: 24
            width: parent.width - 48
            spacing: 6
            PgText { text: qsTr("No booking pages yet"); size: 16; weight: 600; color: TdxRoles.pageInk }
            PgText {
                width: parent.width; wrapMode: Text.Wrap; size: 14; weight: 400; color: TdxRoles.pageMutedInk
                text: root.model.isAdmin
                      ? qsTr("Create a booking page for a teacher, then share its link so students can book a class.")
                      : qsTr("Your academy admin can create a booking page for you.")
            }
        }
    }
    Repeater {
        model: root.model.pages
        delegate: Rectangle {
            required property var modelData
            required property int index
            objectName: "schedPageRow"
            width: root.width
            height: Math.max(88, lines.implicitHeight + 24)
            radius: 8
            color: TdxRoles.panelFill
            border.color: TdxRoles.pageLine
            Column {
                id: lines
                x: 16; y: 12
                width: parent.width - 200
                spacing: 4
                PgText { text: modelData.title; size: 15; weight: 600; color: TdxRoles.pageInk; elide: Text.ElideRight; width: parent.width }
                PgText {
                    text: modelData.durationMin + qsTr(" min")
                          + (root.model.isAdmin && modelData.hostName.length > 0 ? qsTr(" \u00B7 Host: ") + modelData.hostName : "")
                    size: 13; weight: 400; color: TdxRoles.pageMutedInk
                }
                PgText { text: modelData.bookingUrl; size: 13; weight: 400; color: TdxRoles.schedVioletFixed; elide: Text.ElideMiddle; width: parent.width }
                PgText {
                    visible: !modelData.active
                    text: qsTr("Off \u2014 the link shows no free times.")
                    size: 13; weight: 400; color: TdxRoles.pageMutedInk
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                PgSwitch {
                    anchors.verticalCenter: parent.verticalCenter
                    isOn: modelData.active
                    Accessible.name: qsTr("Takes bookings")
                    onFlip: on => root.model.setPageActive(modelData.id, on)
                }
                PgSchedIconButton { symbol: "pencil"; tip: qsTr("Edit"); onClicked: root.openPage(index) }
                PgSchedIconButton { symbol: "doc.on.doc"; tip: qsTr("Copy link"); onClicked: root.model.copyLink(modelData.bookingUrl) }
                PgSchedIconButton { symbol: "trash"; tip: qsTr("Delete"); onClicked: root.confirm("delete", modelData.id, qsTr("Delete booking page?"), qsTr("\u201C%1\u201D and its link stop working for everyone.").arg(modelData.title), qsTr("Delete")) }
            }
        }
    }
}
