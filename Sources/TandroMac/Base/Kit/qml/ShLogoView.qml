import QtQuick
import Tandro.ShellKit

// The app logo: the navy plate and the faceted layers over it, filling a square of `size`.
Item {
    id: root

    required property real size

    width: size
    height: size
    Accessible.ignored: true

    // One drawn picture: a shape item for each layer cost the first frame 26 items and as many
    // path readings.
    ShLogoArt {
        anchors.fill: parent
    }
}
