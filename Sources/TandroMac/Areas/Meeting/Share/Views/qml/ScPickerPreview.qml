import QtQuick
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.MeetingStage
import Tandro.Meeting.Views

// What participants see: the chosen source's picture letterboxed on black and the presenter's
// own camera where the chosen layout puts it, in the corner over the picture or in a column
// beside it. Big, every size of the camera and its margins grows with the preview.
Item {
    id: preview
    objectName: preview.big ? "pickerBigSeen" : "pickerSeen"
    required property ScPicker picker
    property bool big: false
    readonly property real s: preview.big ? 2.2 : 1
    readonly property int shownLayout: preview.picker.canLayout ? preview.picker.layout : 0

    // The presenter's own camera, or a grey tile with a person while it is off.
    component Camera: Rectangle {
        id: tile
        property MtVideoSource video: null
        property bool mirror: true
        radius: 3
        color: ScLook.strip
        clip: true
        MtVideoView {
            anchors.fill: parent
            visible: tile.video !== null
            source: tile.video
            fill: true
            mirror: tile.mirror
        }
        ShSymbol {
            anchors.centerIn: parent
            visible: tile.video === null
            name: "person.fill"
            size: 16
            color: ScLook.previewWait
        }
    }

    Rectangle {
        id: area
        width: preview.width - (side.visible ? side.width : 0)
        height: preview.height
        color: "black"
        ScSourceThumb {
            id: picture
            objectName: preview.big ? "pickerBigPreview" : "pickerPreview"
            anchors.fill: parent
            picker: preview.picker
            sourceId: preview.picker.chosenId
            seq: preview.picker.previewSeq
            maxWidth: preview.big ? 1280 : 496
            Accessible.name: "What participants see"
            // Over the picture as it is fitted, not over its black bars.
            Item {
                readonly property real k: picture.hasPicture
                                              ? Math.min(picture.width / picture.pictureSize.width,
                                                         picture.height / picture.pictureSize.height) : 0
                width: picture.pictureSize.width * k
                height: picture.pictureSize.height * k
                anchors.centerIn: parent
                ScPortionMark { visible: preview.picker.portion && picture.hasPicture }
            }
        }
        Camera {
            objectName: "pickerSelfCorner"
            video: preview.picker.selfVideo
            mirror: preview.picker.mirrorSelf
            visible: preview.shownLayout === 1
            width: 64 * preview.s
            height: 36 * preview.s
            x: parent.width - width - 5 * preview.s
            y: parent.height - height - 5 * preview.s
        }
    }

    Rectangle {
        id: side
        visible: preview.shownLayout === 2
        x: area.width
        width: 72 * preview.s
        height: preview.height
        color: "black"
        // The tile and an empty margin on its right, the two centred.
        Camera {
            objectName: "pickerSelfSide"
            video: preview.picker.selfVideo
            mirror: preview.picker.mirrorSelf
            width: 66 * preview.s
            height: 37 * preview.s
            x: (parent.width - width - 4 * preview.s) / 2
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    // The preview's rounded corners, in the colour around it.
    Repeater {
        model: 4
        MtTileCorner {
            required property int index
            corner: index
            width: 4
            height: 4
            x: index === 1 || index === 2 ? preview.width - 4 : 0
            y: index >= 2 ? preview.height - 4 : 0
            color: ScLook.window
        }
    }
}
