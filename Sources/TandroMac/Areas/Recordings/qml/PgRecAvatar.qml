import QtQuick
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Recordings

// A creator's initials on the brand-coloured tile; the name is its tooltip and its name.
Rectangle {
    id: root

    required property string name
    required property real size

    readonly property string letters: PgRecK.initials(name)
    width: size
    height: size
    radius: size * 0.25
    color: TdxTheme.brand
    Accessible.name: name
    Text {
        anchors.centerIn: parent
        text: root.letters
        font: PgLook.font(root.size * (root.letters.length === 1 ? 0.5 : 0.42), 600)
        color: TdxTheme.brandInk
    }
}
