import QtQuick
import QtQuick.Templates as T
import Tandro.Desktop
import Tandro.Home
import Tandro.Auth

// A text link: plain text that underlines itself while the pointer is over it; its whole
// rectangle takes clicks. The owner runs its action on clicked.
T.AbstractButton {
    id: root

    required text
    required property real size
    required property color color
    required property int weight

    hoverEnabled: true
    padding: 0
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight
    Accessible.role: Accessible.Link
    Accessible.name: text

    contentItem: Text {
        text: root.text
        font: ShSignInLook.linkFont(root.size, root.weight, root.hovered)
        color: root.color
    }
}
