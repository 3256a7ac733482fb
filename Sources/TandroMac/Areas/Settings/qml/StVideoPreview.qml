import QtQuick
import QtQuick.Controls
import Tandro.Core
import Tandro.MeetingStage
import Tandro.Settings
import Tandro.ShellKit

// The camera preview with its quarter-turn button; dark with a line of text while off.
Rectangle {
    id: box

    required property StCameraModel cam
    required property int stamp
    readonly property int turn: stamp >= 0 ? StVideo.rotation() : 0
    readonly property bool sideways: turn === 90 || turn === 270
    readonly property bool fit: sideways || VideoSettings.originalRatio

    width: 549
    height: 309
    color: "black"
    clip: true
    Accessible.name: cam.live ? "Camera preview" : "Your video is off"

    MtVideoView {
        id: view
        objectName: "videoPreview"
        // The frames arrive turned in their pixels, as the class gets them; the view turns
        // nothing more. A picture lying sideways shows whole, tall in the box.
        anchors.fill: parent
        visible: box.cam.live
        source: box.cam.source
        fill: !box.fit
        mirror: VideoSettings.mirror
    }
    Text {
        objectName: "videoOff"
        anchors.centerIn: parent
        visible: !box.cam.live
        text: box.cam.lost.length > 0 ? box.cam.lost : "Your video is off"
        font.pixelSize: 14
        color: TdxRoles.mtSoftInk
    }
    Rectangle {
        objectName: "rotatePreview"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        width: 24
        height: 24
        radius: 4
        color: TdxTheme.shade(0.6)
        Accessible.role: Accessible.Button
        Accessible.name: "Rotate 90\u00B0"
        activeFocusOnTab: true
        Keys.onSpacePressed: StVideo.rotate()
        Text { anchors.centerIn: parent; text: "\u21BA"; color: "white"; font.pixelSize: 14 }
        HoverHandler { id: rotateHover }
        ToolTip.visible: rotateHover.hovered
        ToolTip.text: "Rotate 90\u00B0"
        TapHandler { onTapped: StVideo.rotate() }
        StFocusRing { on: parent.activeFocus }
    }
}
