import QtQuick
import Tandro.Meeting.Views

// The host's security switches as menu rows: each shows one flag of the meeting and flips it;
// `after` runs after every flip (the host tools menu closes itself there).
Item {
    id: rows
    required property var session
    property bool withAllowHeader: true
    property var after: function () {}

    readonly property var tools: session ? session.features.hostTools : null
    readonly property var flags: tools ? tools.switches : ({})

    function flip(name) {
        switch (name) {
        case "locked": tools.toggleLock(); break;
        case "waitingRoom": tools.toggleWaitingRoom(); break;
        case "allowShare": tools.toggleAllowShare(); break;
        case "allowChat": tools.toggleAllowChat(); break;
        case "allowRename": tools.toggleAllowRename(); break;
        case "allowUnmute": tools.toggleAllowUnmute(); break;
        case "allowVideo": tools.toggleAllowVideo(); break;
        }
        rows.after();
    }

    width: parent ? parent.width : implicitWidth
    implicitWidth: {
        let w = 0;
        for (let i = 0; i < column.children.length; ++i) {
            const item = column.children[i];
            if (item.visible)
                w = Math.max(w, item.implicitWidth);
        }
        return w;
    }
    implicitHeight: column.implicitHeight
    height: implicitHeight

    Column {
    id: column
    width: rows.width

    MtMenuRow { title: "Lock meeting"; checkColumn: true; checked: !!rows.flags.locked; onTriggered: rows.flip("locked") }
    MtMenuRow {
        title: "Enable waiting room"
        checkColumn: true
        checked: !!rows.flags.waitingRoom
        onTriggered: rows.flip("waitingRoom")
    }
    MtMenuSeparator {}
    MtMenuHeader { visible: rows.withAllowHeader; title: "Allow all participants to:"; checkColumn: true }
    MtMenuRow { title: "Share screen"; checkColumn: true; checked: !!rows.flags.allowShare; onTriggered: rows.flip("allowShare") }
    MtMenuRow { title: "Chat"; checkColumn: true; checked: !!rows.flags.allowChat; onTriggered: rows.flip("allowChat") }
    MtMenuRow {
        title: "Rename themselves"
        checkColumn: true
        checked: !!rows.flags.allowRename
        onTriggered: rows.flip("allowRename")
    }
    MtMenuRow {
        title: "Unmute themselves"
        checkColumn: true
        checked: !!rows.flags.allowUnmute
        onTriggered: rows.flip("allowUnmute")
    }
    MtMenuRow { title: "Start video"; checkColumn: true; checked: !!rows.flags.allowVideo; onTriggered: rows.flip("allowVideo") }
}
}
