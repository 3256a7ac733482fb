import QtQuick
import Tandro.Desktop
import Tandro.Home
import Tandro.Notify

// Laid over the whole main window: while a reminder is on show and no floating card shows it,
// its card hangs 58 points below the top edge and 16 from the right. The rest of the layer
// takes no clicks.
Item {
    id: overlay

    required property ShReminders model
    required property ShLive live

    Loader {
        id: card
        anchors.top: parent.top
        anchors.topMargin: 58
        anchors.right: parent.right
        anchors.rightMargin: 16
        active: overlay.model.cardShown
        sourceComponent: ShReminderCard {
            topic: overlay.model.bannerTopic
            when: overlay.model.bannerWhen
            canStart: !overlay.live.live
            onStartRequested: overlay.model.startFromBanner()
            onCloseRequested: overlay.model.dismiss()
        }
    }
    // Home keeps its controls out from under the card.
    Binding {
        target: ShHomeModel
        property: "noticeRect"
        value: card.item ? overlay.mapToItem(null, card.x, card.y, card.item.width, card.item.height)
                         : Qt.rect(0, 0, 0, 0)
    }
}
