import QtQuick
import Tandro.ShellKit

// The assistant's four-pointed star.
ShPathShape {
    required property real size
    width: size
    height: size
    canvas: Qt.size(24, 24)
    data: "M12,0 C12.8,7.2 16.8,11.2 24,12 C16.8,12.8 12.8,16.8 12,24 C11.2,16.8 7.2,12.8 0,12 C7.2,11.2 11.2,7.2 12,0 Z"
}
