import QtQuick
import Tandro.Effects
import Tandro.Meeting.Views
import Tandro.ShellKit

// Screenshot mode's picture for one id; the pictures come with screenshot mode's own views.
Rectangle {
    id: shot
    required property string shotId

    color: TdxTheme.chrome

    // The screen share's pictures.
    Loader {
        anchors.fill: parent
        active: ["captions", "sharebar", "picker", "annotate", "remote"].indexOf(shot.shotId) >= 0
        sourceComponent: ScShotPreview {
            kind: shot.shotId
        }
    }
    // The effects gallery's pages.
    Loader {
        anchors.fill: parent
        active: ["avatars", "stickers", "studio", "selftest"].indexOf(shot.shotId) >= 0
        sourceComponent: FxShotPreview {
            kind: shot.shotId
        }
    }
}
