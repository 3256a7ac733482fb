import QtQuick

// The tooltip of the item it sits in, with the controls' look and delay. The controls' tooltip is
// loaded the first time one is wanted: a view that only may show tips (the sign-in window) does
// not load the controls for its first frame.
Item {
    id: tip

    property string text
    property bool shown: false
    property int delay: 600
    // Beside the item, for items stacked in a column; above it otherwise.
    property bool beside: false

    anchors.fill: parent

    // Once built it stays, so a later hover costs nothing.
    onShownChanged: if (shown && popup.status === Loader.Null)
        popup.setSource(beside ? "ShTipBeside.qml" : "ShTipPopup.qml", {"tip": tip})

    Loader {
        id: popup
        anchors.fill: parent
    }
}
