import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Home
import Tandro.Search
import Tandro.Chrome

// The signed-in title bar's search pill and its field. The bar loads it by address only once
// signed in, so a signed-out start loads no control templates.
Item {
    id: pill

    required property ShTitleBar bar
    required property Item room
    readonly property bool fieldFocused: field.activeFocus
    readonly property bool hot: pillHover.hovered || field.activeFocus

    function focusField() {
        field.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    objectName: "searchPill"
    width: Math.max(0, Math.min(470, room.width - 28))
    height: 30

    // A pill that goes while its field has the keyboard stops the search keys' watch.
    Component.onDestruction: {
        if (field.activeFocus)
            ShSearchKeys.focusChanged(false)
    }

    HoverHandler {
        id: pillHover
    }
    ShTip {
        text: qsTr("Search your meetings and pages (Ctrl+E)")
        shown: pillHover.hovered && !field.activeFocus && Window.window !== null
    }

    ShRoundFill {
        anchors.fill: parent
        radius: 15
        color: ShChromeLook.color(pill.hot ? ShChromeLook.PillHot : ShChromeLook.PillIdle)
        edge: ShChromeLook.color(ShChromeLook.PillEdge)
        edgeWidth: 1
    }
    // The fill alone hardly changes with the keyboard on the field.
    ShFocusRing {
        anchors.fill: parent
        z: 2
        visible: field.activeFocus
        corner: 15
    }

    T.TextField {
        id: field
        objectName: "searchField"
        anchors.fill: parent
        leftPadding: 12
        rightPadding: 12
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        horizontalAlignment: TextInput.AlignHCenter
        font: TdxTheme.font(13)
        color: ShChromeLook.color(ShChromeLook.SearchInk)
        selectionColor: TdxTheme.brand
        selectedTextColor: "white"
        text: ShHomeModel.searchText
        Accessible.name: qsTr("Search")
        onTextEdited: ShHomeModel.searchText = text
        onActiveFocusChanged: {
            pill.bar.searchFocused = activeFocus
            ShSearchKeys.focusChanged(activeFocus)
        }
        Keys.onEscapePressed: {
            ShHomeModel.searchText = ""
            pill.bar.closeSearch()
        }
    }

    Row {
        anchors.centerIn: parent
        visible: ShHomeModel.searchText.length === 0 && !field.activeFocus
        spacing: 6
        ShIcon {
            anchors.verticalCenter: parent.verticalCenter
            code: 0xE721
            size: 12.5
            color: ShChromeLook.color(ShChromeLook.PlaceholderInk)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Search (Ctrl+E)")
            font: TdxTheme.font(13)
            color: ShChromeLook.color(ShChromeLook.PlaceholderInk)
        }
    }
}
