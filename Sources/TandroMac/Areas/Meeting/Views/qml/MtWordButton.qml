import QtQuick

// A word of a row or a caption that acts as a button: a Tab stop that Space, Return and Enter
// press, ringed in its own colour while it has the keyboard.
Text {
    id: word

    signal activated()

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Accessible.onPressAction: word.activated()
    Keys.onSpacePressed: event => { if (!event.isAutoRepeat) word.activated() }
    Keys.onReturnPressed: word.activated()
    Keys.onEnterPressed: word.activated()
    TapHandler { onTapped: word.activated() }

    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.margins: -3
        visible: word.activeFocus
        radius: 4
        color: "transparent"
        border.width: 2
        border.color: word.color
    }
}
