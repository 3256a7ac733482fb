import QtQuick
import Tandro.ShellKit
import Tandro.Home
import Tandro.Services
import Tandro.Chrome
import Tandro.Chat

// The signed-in rail: the user's pages in their order, More, and Settings at the foot. A page
// button shows its page; dragged, it moves on the rail or onto More.
Item {
    id: rail

    readonly property var pages: ShHomeModel.railPages
    readonly property var pageIds: ShHomeModel.railPageIds
    readonly property color ink: ShChromeLook.color(ShChromeLook.RailInk)
    readonly property color selectedFill: ShChromeLook.color(ShChromeLook.RailSelectedFill)
    readonly property real pitch: 58

    implicitWidth: TdxTheme.railWidth

    ShRailDrag {
        id: drag
        home: ShHomeModel
        clickGate: ShRailClickGate
    }

    // Where the pages and More do not fit above Settings (a short window, large text) they
    // scroll under it, by the wheel and to the item the keyboard reaches; a drag still moves
    // pages as before.
    Flickable {
        id: scroller
        objectName: "railScroll"
        anchors.top: parent.top
        anchors.bottom: settingsItem.top
        anchors.bottomMargin: 4
        width: parent.width
        contentWidth: width
        contentHeight: stack.height
        clip: contentHeight > height
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        onContentYChanged: stack.probeTop()

        function show(item: Item) {
            const top = item.y, bottom = item.y + item.height
            if (top < scroller.contentY)
                scroller.contentY = top
            else if (bottom > scroller.contentY + scroller.height)
                scroller.contentY = bottom - scroller.height
        }

        WheelHandler {
            enabled: scroller.contentHeight > scroller.height
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: event => {
                const by = event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 2
                scroller.contentY = Math.max(0, Math.min(scroller.contentHeight - scroller.height,
                                                         scroller.contentY - by))
            }
        }

        Item {
            id: stack
            objectName: "railStack"
            x: (scroller.width - width) / 2
            width: TdxTheme.railItemWidth
            height: rail.pitch * (rail.pages.count + 1) - 2

            // Drops coming from the More menu are measured from here.
            function probeTop() {
                const top = stack.mapToItem(null, 0, 0).y
                if (ShRailDrop.railTop !== top)
                    ShRailDrop.railTop = top
            }
            Component.onCompleted: probeTop()
            onYChanged: probeTop()
            Connections {
                target: rail
                function onYChanged() {
                    stack.probeTop()
                }
            }

            Repeater {
                model: rail.pages

                // glyph and label come from the row.
                ShRailItem {
                    id: item
                    required property int pageId
                    required property int index
                    readonly property bool lifted: drag.dragId === pageId

                    objectName: "railItem-" + pageId
                    y: rail.pitch * index + (lifted ? drag.dragDy : 0)
                    z: lifted ? 10 : 0
                    scale: lifted ? 1.06 : 1
                    opacity: lifted ? 0.88 : 1
                    selected: pageId === ShHomeModel.page
                    ink: rail.ink
                    selectedFill: rail.selectedFill
                    count: pageId === 23 ? PgChatModel.railBadgeText : ""
                    onActiveFocusChanged: if (activeFocus) scroller.show(item)
                    onActivated: {
                        if (drag.clickAllowed())
                            ShHomeModel.navTo(item.pageId)
                    }

                    DragHandler {
                        target: null
                        xAxis.enabled: false
                        dragThreshold: 5
                        onTranslationChanged: {
                            if (!active)
                                return
                            const at = stack.mapFromItem(null, centroid.scenePosition.x, centroid.scenePosition.y)
                            drag.dragChanged(item.pageId, at.y, translation.y, rail.pageIds)
                        }
                        onActiveChanged: {
                            if (!active) {
                                drag.dragEnded(item.pageId)
                                // The drag held the pointer: no release or leave reached the item.
                                item.letGo()
                            }
                        }
                    }
                }
            }

            ShRailItem {
                id: moreItem
                objectName: "railMore"
                y: rail.pitch * rail.pages.count
                glyph: 0xE712
                label: qsTr("More")
                selected: false
                ink: rail.ink
                selectedFill: rail.selectedFill
                badgeNew: !ShHomeModel.notesSeen
                hot: drag.dropSlot === -2
                onActivated: morePop.opened ? morePop.close() : morePop.open()
                onActiveFocusChanged: if (activeFocus) scroller.show(moreItem)

                ShMoreMenu {
                    id: morePop
                    objectName: "moreMenu"
                    beside: true
                }
            }

            Rectangle {
                objectName: "dropLine"
                readonly property var lineAt: drag.dropSlot >= 0 ? drag.dropLineY : ShRailDrop.lineY
                visible: lineAt !== undefined && lineAt !== null && (drag.dropSlot >= 0 || drag.dragId < 0)
                anchors.horizontalCenter: parent.horizontalCenter
                y: Math.max((lineAt ?? 0) - 1, 0)
                width: 56
                height: 2
                radius: 1
                color: ShChromeLook.fixed(ShChromeLook.DropLine)
                z: 20
            }
        }
    }

    ShRailItem {
        id: settingsItem
        objectName: "railSettings"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6.5
        glyph: 0xE713
        label: qsTr("Settings")
        selected: false
        ink: rail.ink
        selectedFill: rail.selectedFill
        why: ShChrome.whyNot(ShChrome.Settings)
        onActivated: ShChrome.open(ShChrome.Settings, "")
    }
}
