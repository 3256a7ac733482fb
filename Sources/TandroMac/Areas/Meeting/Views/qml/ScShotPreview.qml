import QtQuick
import Tandro.Meeting
import Tandro.Meeting.Views
import Tandro.Captions

// Screenshot mode's share pictures: the share bar, the annotation toolbar with a viewer's
// sample marks, or the caption box, over a mock desktop inside the shared screen's frame; the
// other share pictures are not drawn in this version.
Rectangle {
    id: preview
    required property string kind

    color: ScBarLook.toast

    Loader {
        anchors.fill: parent
        active: preview.kind === "sharebar"
        sourceComponent: Item {
            ScShotShare { id: sample }
            ScShotDesktop { anchors.fill: parent }
            Rectangle {
                anchors.fill: parent
                color: ScBarLook.clear
                border.width: 2
                border.color: ScBarLook.frame
            }
            ScShareBarView {
                y: 8
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.max(sample.bar.stripWidth, sample.bar.tabFaceWidth + 95.33)
                height: 87
                bar: sample.bar
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: preview.kind === "annotate"
        sourceComponent: Item {
            ScShotShare { id: sampleShare }
            ScViewerAnnotate {
                id: sampleMarks
                Component.onCompleted: loadSample()
            }
            ScShotDesktop { anchors.fill: parent }
            ScViewerMarksView {
                objectName: "sampleMarks"
                anchors.fill: parent
                marks: sampleMarks
            }
            Rectangle {
                anchors.fill: parent
                color: ScBarLook.clear
                border.width: 2
                border.color: ScBarLook.frame
            }
            ScAnnotateBarView {
                objectName: "sampleAnnotateBar"
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                width: implicitWidth
                height: implicitHeight
                annotator: sampleShare.annotator
            }
        }
    }

    // The caption box with its sample lines over the shared desktop.
    Loader {
        anchors.fill: parent
        active: preview.kind === "captions"
        sourceComponent: Item {
            MtShotRoom { id: parts }
            ScShotDesktop { anchors.fill: parent }
            CcLayer {
                objectName: "shotCaptions"
                anchors.fill: parent
                ctl: parts.sampleCaptions
            }
        }
    }

    Text {
        visible: preview.kind !== "sharebar" && preview.kind !== "annotate" && preview.kind !== "captions"
        anchors.centerIn: parent
        text: "Not in this version"
        color: ScBarLook.dimText
        font.pixelSize: 14
    }
}
