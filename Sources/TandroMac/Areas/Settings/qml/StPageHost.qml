import QtQuick
import QtQuick.Controls
import Tandro.Settings

// The chosen page: built afresh on each choice, scrolled to the anchor a request names.
Item {
    id: host

    readonly property int page: StNavModel.page
    readonly property bool ownScroll: page === 1 || page === 9 || page === 10

    function component(p) {
        switch (p) {
        case 0: return general
        case 3: return notifications
        case 4: return meetings
        case 5: return recording
        case 6: return share
        case 1: return video
        case 2: return audio
        case 7: return chat
        case 8: return accessibility
        case 9: return keyboard
        case 10: return statistics
        case 11: return account
        default: return unavailable
        }
    }

    function scroll() {
        const y = StPageScroll.anchorY(scrolled.item, StNavModel.anchor)
        if (y >= 0)
            flick.contentY = Math.min(y, Math.max(0, flick.contentHeight - flick.height))
    }

    Connections {
        target: StNavModel
        function onAnchorTickChanged() { Qt.callLater(host.scroll) }
    }

    // The keyboard's stop stays in view: a Tab past the window's edge scrolls the page to it.
    function reveal() {
        const item = host.Window.activeFocusItem
        if (!item || host.ownScroll || !scrolled.item)
            return
        let up = item
        while (up && up !== scrolled.item)
            up = up.parent
        if (!up)
            return
        const r = item.mapToItem(flick.contentItem, 0, 0, item.width, item.height)
        const margin = 16
        const bottom = Math.max(0, flick.contentHeight - flick.height)
        if (r.y < flick.contentY + margin)
            flick.contentY = Math.max(0, r.y - margin)
        else if (r.y + r.height > flick.contentY + flick.height - margin)
            flick.contentY = Math.min(bottom, r.y + r.height - flick.height + margin)
    }
    Connections {
        target: host.Window.window
        function onActiveFocusItemChanged() { Qt.callLater(host.reveal) }
    }

    Flickable {
        id: flick
        objectName: "pageScroll"
        visible: !host.ownScroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: scrolled.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Loader {
            id: scrolled
            objectName: "page"
            x: StC.contentLeft
            width: StC.contentWidth
            active: !host.ownScroll
            sourceComponent: host.component(host.page)
            onLoaded: {
                flick.contentY = 0
                Qt.callLater(host.scroll)
            }
        }
    }
    Loader {
        objectName: "pageWhole"
        anchors.fill: parent
        active: host.ownScroll
        sourceComponent: host.component(host.page)
    }

    Component { id: general; StPageGeneral {} }
    Component { id: notifications; StPageNotifications {} }
    Component { id: meetings; StPageMeetings {} }
    Component { id: recording; StPageRecording {} }
    Component { id: share; StPageShareScreen {} }
    Component { id: chat; StPageChat {} }
    Component { id: audio; StPageAudio {} }
    Component { id: video; StPageVideo {} }
    Component { id: accessibility; StPageAccessibility {} }
    Component { id: statistics; StPageStatistics {} }
    Component { id: keyboard; StPageKeyboardShortcuts {} }
    Component { id: account; StPageMyAccount {} }
    Component { id: unavailable; StPageUnavailable {} }
}
