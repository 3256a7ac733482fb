import QtQuick
import Tandro.Pages

// Takes keyboard focus for a page list and hands its keys to the slot's navigation state;
// invisible to the mouse and to screen readers.
Item {
    id: root

    required property string slot
    readonly property PgListKeys keys: PgFocus.keys(slot)

    activeFocusOnTab: true
    Accessible.ignored: true
    onActiveFocusChanged: keys.gotFocus(activeFocus)
    Keys.onPressed: event => event.accepted = keys.key(event.key)
    Component.onCompleted: PgFocus.registerCatcher(slot, root)
}
