import QtQuick
import Tandro.Meeting
import Tandro.Meeting.Views
import Tandro.MeetingStage
import Tandro.Captions

// Screenshot mode's share pictures, drawn by the real views on a sample share that is never
// connected: the share bar, the picker, the annotation toolbar with a viewer's marks, remote
// control's request, tab and banners, and the caption box; over a mock desktop or stage.
Rectangle {
    id: preview
    required property string kind
    readonly property var kinds: ["captions", "sharebar", "picker", "annotate", "remote"]

    color: ScBarLook.toast

    ScShotShare { id: sample }

    component SharedFrame: Rectangle {
        anchors.fill: parent
        color: ScBarLook.clear
        border.width: 2
        border.color: ScBarLook.frame
    }

    component Caption: Text {
        anchors.horizontalCenter: parent.horizontalCenter
        color: ScBarLook.dimText
        font.pixelSize: 12
    }

    Loader {
        anchors.fill: parent
        active: preview.kind === "sharebar"
        sourceComponent: Item {
            ScShotDesktop { anchors.fill: parent }
            SharedFrame {}
            ScShareBarView {
                y: 8
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.max(sample.bar.stripWidth, sample.bar.tabFaceWidth + 95.33)
                height: 87
                bar: sample.bar
            }
        }
    }

    // The source picker over the meeting it was opened from.
    Loader {
        anchors.fill: parent
        active: preview.kind === "picker"
        sourceComponent: Item {
            ScShotStage {
                anchors.fill: parent
                name: sample.presenterName
            }
            ScPickerHost {
                objectName: "shotPicker"
                anchors.centerIn: parent
                width: 820
                height: 520
                picker: sample.picker
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: preview.kind === "annotate"
        sourceComponent: Item {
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
            SharedFrame {}
            ScAnnotateBarView {
                objectName: "sampleAnnotateBar"
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                width: implicitWidth
                height: implicitHeight
                annotator: sample.annotator
            }
        }
    }

    // Remote control on both sides: the presenter's request card and tab, the viewer's banners.
    Loader {
        anchors.fill: parent
        active: preview.kind === "remote"
        sourceComponent: Item {
            ScShotDesktop { anchors.fill: parent }
            Column {
                anchors.centerIn: parent
                padding: 24
                spacing: 14
                Caption { text: "The presenter is asked" }
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: ask.width
                    height: ask.height
                    Rectangle {
                        x: 0
                        y: 6
                        width: ask.width
                        height: ask.height
                        radius: ask.radius + 4
                        color: ScBarLook.shadow
                    }
                    RmAskView {
                        id: ask
                        objectName: "shotAsk"
                        name: sample.viewerName
                    }
                }
                Caption { text: "The presenter's toolbar tab while controlled" }
                RmControlTab {
                    objectName: "shotControlTab"
                    anchors.horizontalCenter: parent.horizontalCenter
                    clip: true
                    host: sample.remote
                }
                Caption { text: "The viewer while asking, and once approved" }
                RmBannerView {
                    objectName: "shotBannerAsking"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Waiting for " + sample.presenterName + " to approve\u2026"
                    asking: true
                }
                RmBannerView {
                    objectName: "shotBannerControlling"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "You are controlling " + sample.presenterName + "'s screen"
                    asking: false
                }
            }
        }
    }

    // The caption box with its sample lines over the meeting's stage.
    Loader {
        anchors.fill: parent
        active: preview.kind === "captions"
        sourceComponent: Item {
            MtShotRoom { id: parts }
            ScShotStage {
                anchors.fill: parent
                name: sample.presenterName
            }
            CcLayer {
                objectName: "shotCaptions"
                anchors.fill: parent
                ctl: parts.sampleCaptions
            }
        }
    }

    Text {
        objectName: "shotShareUnknown"
        visible: preview.kinds.indexOf(preview.kind) < 0
        anchors.centerIn: parent
        text: "Not on Linux yet"
        color: ScBarLook.dimText
        font.pixelSize: 14
    }
}
