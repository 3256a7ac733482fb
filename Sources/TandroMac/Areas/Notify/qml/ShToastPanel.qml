import QtQuick
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Notify

// The window of one notification card: frameless, never focused, above other windows. The card
// is rebuilt on every theme change; its actions go to the cards' owner with this card's serial.
Window {
    id: panel

    required property ShToasts toasts
    required property int serial
    required property int kind
    required property string cardTitle
    required property string sender
    required property string preview

    // The card's own height; the owner sizes the window from it.
    readonly property real fittingHeight: cards.count > 0 ? cards.itemAt(0).implicitHeight : 0

    title: "Tandro - notification"
    // Left out of a share even when the app's own windows are shown.
    property bool tandroPrivate: true
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    width: 344

    Repeater {
        id: cards
        model: [ShThemeCenter.stamp]

        ShToastCard {
            toasts: panel.toasts
            kind: panel.kind
            title: panel.cardTitle
            sender: panel.sender
            preview: panel.preview
            onActivated: panel.toasts.open(panel.serial)
            onDismissed: panel.toasts.close(panel.serial)
            onHovering: (over) => panel.toasts.hover(panel.serial, over)
        }
    }
}
