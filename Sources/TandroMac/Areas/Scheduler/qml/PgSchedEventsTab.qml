import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// The booked classes, by day, each with its time, page and guest, and a way to cancel it.
Column {
    id: root
    required property var model
    signal confirm(string kind, string id, string title, string text, string primary)

    spacing: 8
    topPadding: 24
    PgText { text: qsTr("Scheduled events"); size: 20; weight: 600; color: TdxRoles.pageInk }
    Row {
        spacing: 12
        PgCombo {
            objectName: "schedWhen"
            width: 160
            model: [qsTr("Upcoming events"), qsTr("Past events"), qsTr("All time")]
            currentIndex: root.model.evWhen
            onActivated: i => root.model.evWhen = i
        }
        PgCombo {
            objectName: "schedEventPage"
            width: 200
            model: [qsTr("All booking pages")].concat(root.model.pages.map(p => p.title))
            currentIndex: Math.max(0, root.model.pages.findIndex(p => p.id === root.model.evPage) + 1)
            onActivated: i => root.model.evPage = i > 0 ? root.model.pages[i - 1].id : ""
        }
        PgSchedCheck {
            objectName: "schedShowCancelled"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Show canceled events")
            on: root.model.evCancelled
            onFlipped: on => root.model.evCancelled = on
        }
    }
    Column {
        visible: root.model.evLoaded && root.model.bookings.count === 0
        topPadding: 20
        spacing: 4
        PgText { text: qsTr("No scheduled events yet"); size: 16; weight: 600; color: TdxRoles.pageInk }
        PgText {
            text: qsTr("When someone books a time on one of your booking pages, it shows up here.")
            size: 14; weight: 400; color: TdxRoles.pageMutedInk
        }
    }
    Repeater {
        model: root.model.bookings
        delegate: Column {
            id: booking
            required property string bookingId
            required property string dayHeader
            required property string title
            required property string guestName
            required property string time
            required property bool cancelled
            required property string meetingId
            objectName: "schedEventRow"
            width: root.width
            spacing: 6
            PgText {
                visible: booking.dayHeader.length > 0
                topPadding: 8
                text: booking.dayHeader; size: 14; weight: 600; color: TdxRoles.pageMutedInk
            }
            Rectangle {
                width: parent.width
                height: 56
                radius: 8
                color: TdxRoles.panelFill
                border.color: TdxRoles.pageLine
                Row {
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 16
                    PgText { width: 170; text: booking.time; size: 14; weight: 400; color: TdxRoles.pageInk }
                    Column {
                        PgText { text: booking.title; size: 14; weight: 600; color: TdxRoles.pageInk }
                        PgText {
                            text: booking.guestName + (booking.cancelled ? " \u00B7 " + qsTr("Canceled") : "")
                            size: 13; weight: 400; color: TdxRoles.pageMutedInk
                        }
                    }
                }
                Row {
                    visible: !booking.cancelled
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    PgSchedPrimary {
                        objectName: "schedJoin"
                        text: qsTr("Join")
                        enabled: booking.meetingId.length > 0
                        ToolTip.visible: hovered && !enabled
                        ToolTip.text: qsTr("This event has no meeting to join.")
                        onClicked: root.model.joinBookingId(booking.bookingId)
                    }
                    PgSchedButton {
                        objectName: "schedCancelEvent"
                        text: qsTr("Cancel")
                        onClicked: root.confirm("cancel", booking.bookingId, qsTr("Cancel this event?"),
                                                qsTr("The class with ") + (booking.guestName || qsTr("the guest"))
                                                + qsTr(" will be canceled and the time becomes free again. Tandro can't notify the guest for you, so let them know."),
                                                qsTr("Cancel event"))
                    }
                }
            }
        }
    }
}
