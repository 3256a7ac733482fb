import QtQuick
import QtQuick.Window
import Tandro.Captions
import Tandro.ShellKit

// The captions while this computer shares its screen: a small floating window kept out of the
// shared picture, showing the newest two lines, growing upward with its text.
Window {
    id: panel
    required property var ctl
    objectName: "captionsShareWindow"
    title: "Tandro - captions"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    width: 620
    height: 80
    // The controller's panel shows, clears and places this window.
    readonly property var driver: ctl ? ctl.sharePanel : null
    readonly property int textPx: driver ? driver.textPx : 19
    readonly property var rows: { void (ctl ? ctl.blocks.revision : 0); void (ctl ? ctl.shareVisible : 0);
                                  return ctl ? ctl.blocks.tail() : []; }
    Component.onCompleted: if (driver) driver.attach(panel)
    readonly property real cardHeight: card.implicitHeight
    onCardHeightChanged: if (driver) driver.fit(cardHeight)

    Rectangle {
        id: card
        width: 620
        implicitHeight: column.implicitHeight + 20
        height: panel.height
        visible: panel.driver !== null && panel.driver.opaque
        radius: 8
        color: TdxRoles.ccWindow
        clip: true
        CcGlowRing { anchors.fill: parent; radius: 8 }
        DragHandler { onActiveChanged: if (active) panel.startSystemMove() }
        Column {
            id: column
            x: 16; y: 8
            width: 620 - 32
            spacing: 2
            Rectangle {
                width: 36; height: 5; radius: 2.5
                anchors.horizontalCenter: parent.horizontalCenter
                color: TdxTheme.veil(88 / 255)
            }
            Item { width: 1; height: 6 }
            Repeater {
                model: panel.rows
                delegate: Column {
                    required property var modelData
                    width: column.width
                    spacing: 2
                    Text {
                        text: modelData.who
                        font.pixelSize: 12
                        font.bold: true
                        color: TdxTheme.alpha(TdxRoles.ccSpeaker, modelData.newest ? 1 : 0.6)
                    }
                    Text {
                        objectName: "ccShareLine"
                        text: modelData.text
                        width: parent.width
                        wrapMode: Text.Wrap
                        maximumLineCount: modelData.newest ? 3 : 1
                        elide: Text.ElideRight
                        horizontalAlignment: modelData.rightToLeft ? Text.AlignRight : Text.AlignLeft
                        font.pixelSize: modelData.newest ? panel.textPx : Math.round(Math.max(0.8 * panel.textPx, 13))
                        color: modelData.newest ? "white" : TdxRoles.ccOlderLine
                    }
                }
            }
        }
    }
}
