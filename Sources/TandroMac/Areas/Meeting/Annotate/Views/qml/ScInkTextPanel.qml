import QtQuick
import QtQuick.Shapes
import Tandro.ShellKit
import Tandro.Meeting

// The sharer's text entry over the drawing layer: white, dashed outline, the text's own font and
// colour; it grows right and down from its corner and places the text when it ends or loses focus.
Window {
    id: panel
    required property ScInkTextBox box
    property bool wasActive: false

    title: "Tandro - text"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    color: TdxRoles.mtBright
    x: box.topLeft.x
    y: box.topLeft.y
    width: box.size.width
    height: box.size.height
    visible: true

    Component.onCompleted: {
        box.attachWindow(panel)
        panel.requestActivate()
        edit.forceActiveFocus()
        edit.selectAll()
    }
    Component.onDestruction: box.detachWindow(panel)
    onActiveChanged: {
        if (active)
            wasActive = true
        else if (wasActive)
            box.focusLost()
    }

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: TdxTheme.mtQuietInk
            strokeWidth: 1
            strokeStyle: ShapePath.DashLine
            dashPattern: [3, 2]
            fillColor: "transparent"
            startX: 0.5
            startY: 0.5
            PathLine { x: panel.width - 0.5; y: 0.5 }
            PathLine { x: panel.width - 0.5; y: panel.height - 0.5 }
            PathLine { x: 0.5; y: panel.height - 0.5 }
            PathLine { x: 0.5; y: 0.5 }
        }
    }

    TextEdit {
        id: edit
        objectName: "inkText"
        x: 1
        y: 1
        width: panel.width - 2
        height: panel.height - 2
        text: panel.box.startText
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.NoWrap
        leftPadding: 4
        rightPadding: 4
        topPadding: 1
        bottomPadding: 1
        color: panel.box.color
        selectByMouse: true
        font.pixelSize: panel.box.fontSize
        font.bold: panel.box.bold
        font.italic: panel.box.italic
        onTextChanged: {
            panel.box.text = text
            panel.box.fit(contentWidth, contentHeight)
        }
        Keys.onPressed: event => {
            if (panel.box.key(event.key, event.modifiers))
                event.accepted = true
        }
    }
}
