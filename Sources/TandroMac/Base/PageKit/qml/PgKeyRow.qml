import QtQuick
import Tandro.Pages

// Put inside a row of a keyboard-driven list: reports the row's frame in the list's space and
// its action to the navigation state, draws the focus ring while the row is under the cursor
// and scrolls it into view when it becomes so.
Item {
    id: root

    required property PgListKeys keys
    required property string rowId
    required property real ringRadius
    // the list container whose coordinates the frames are measured in
    required property Item space
    property var action: null

    readonly property bool cursorRow: keys.focused && keys.cursor === rowId

    function report() {
        keys.setRow(rowId, mapToItem(space, 0, 0, width, height), action);
    }

    anchors.fill: parent
    onWidthChanged: report()
    onHeightChanged: report()
    Component.onCompleted: report()
    Component.onDestruction: keys.removeRow(rowId)
    onCursorRowChanged: if (cursorRow) PgFocus.ensureVisible(root)

    Connections {
        target: root.parent
        function onXChanged() { root.report(); }
        function onYChanged() { root.report(); }
    }

    PgFocusRing {
        anchors.fill: parent
        radius: root.ringRadius
        on: root.cursorRow
    }
}
