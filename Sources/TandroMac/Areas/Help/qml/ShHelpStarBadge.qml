import QtQuick

// The header's badge: the accent circle with a large and a small star.
Item {
    width: 52
    height: 52
    ShHelpGradient {
        anchors.fill: parent
        radius: 26
    }
    ShHelpStar {
        anchors.centerIn: parent
        size: 26
        color: "white"
    }
    ShHelpStar {
        x: parent.width - 9 - width
        y: 9
        size: 8
        color: "white"
    }
}
