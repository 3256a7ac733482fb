import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Whiteboard

// A person's initials on the chrome's violet disc, with the name as tooltip.
Item {
    id: root
    required property string name
    required property real size

    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.StaticText
    Accessible.name: name
    ToolTip.visible: hover.hovered && name.length > 0 && Window.window !== null
    ToolTip.text: name
    ToolTip.delay: 600

    HoverHandler { id: hover }
    ShRoundFill {
        anchors.fill: parent
        radius: width / 2
        color: TdxTheme.violet
    }
    Text {
        anchors.centerIn: parent
        text: PgWbAvatarKit.initials(root.name)
        font: TdxTheme.font(root.size * 0.38, Font.DemiBold)
        color: TdxTheme.brandInk
    }
}
