import QtQuick
import Tandro.ShellKit

// Laid over a remote shared-screen tile: the banner while this viewer asks for or controls
// that screen, the input surface while it controls, and the viewer's short note.
Item {
    id: overlay
    required property var viewer
    required property string tileId

    readonly property string sharer: viewer ? viewer.tileSharer(tileId) : ""
    readonly property bool mine: viewer !== null && sharer !== "" && viewer.state !== 0 && viewer.sharerId === sharer

    Component.onCompleted: if (viewer) viewer.viewed(tileId, true)
    Component.onDestruction: if (viewer) viewer.viewed(tileId, false)

    Loader {
        anchors.fill: parent
        active: overlay.mine && overlay.viewer.state === 2
        sourceComponent: RmSurface { viewer: overlay.viewer }
    }

    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 6
        active: overlay.mine
        sourceComponent: RmBannerView {
            text: overlay.viewer.bannerText
            asking: overlay.viewer.state === 1
            onPressed: overlay.viewer.bannerButton()
        }
    }

    Rectangle {
        visible: overlay.mine && overlay.viewer.note !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 14
        width: Math.min(noteText.implicitWidth, 480) + 24
        height: noteText.implicitHeight + 12
        radius: 8
        color: TdxTheme.alpha(TdxTheme.rgb(0x1A1A1A), 0.95)

        Text {
            id: noteText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, 480)
            text: overlay.viewer ? overlay.viewer.note : ""
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            font: TdxTheme.font(12.5)
            color: "white"
        }
    }
}
