import QtQuick

// Publishes its parent's frame in the room's coordinates under `name`, for menus that open
// next to the item.
Item {
    id: anchor
    required property string name
    required property Item room

    function publish() {
        if (!room || !parent)
            return;
        room.setAnchor(name, parent.mapToItem(room, 0, 0, parent.width, parent.height));
    }

    Connections {
        target: anchor.parent
        function onXChanged() { Qt.callLater(anchor.publish) }
        function onYChanged() { Qt.callLater(anchor.publish) }
        function onWidthChanged() { Qt.callLater(anchor.publish) }
        function onHeightChanged() { Qt.callLater(anchor.publish) }
    }
    Connections {
        target: anchor.room
        function onWidthChanged() { Qt.callLater(anchor.publish) }
        function onHeightChanged() { Qt.callLater(anchor.publish) }
    }
    Component.onCompleted: Qt.callLater(publish)
}
