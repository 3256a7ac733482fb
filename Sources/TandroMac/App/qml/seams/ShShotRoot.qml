import QtQuick
import QtQuick.Controls
import Tandro.Effects
import Tandro.Meeting.Views
import Tandro.ShellKit
import Tandro.Home
import Tandro.Chrome
import Tandro.Settings
import Tandro.Utility

// Screenshot mode's picture for one id, 1280 × 800: the shell on a page, a dialog over it, or
// a utility window's content as a card on the chrome colour.
Rectangle {
    id: shot
    objectName: "shotRoot"
    required property string shotId

    readonly property var shellIds: ["home", "activity", "meetings", "chat", "scheduler", "contacts", "recordings",
        "tasks", "whiteboards", "join"]
    readonly property var shareIds: ["captions", "sharebar", "picker", "annotate", "remote"]
    // A utility window's picture: its content and size.
    readonly property var windows: ({
        "feedback": ["qrc:/qt/qml/Tandro/Meeting/Views/qml/MtFeedbackView.qml", 710, 484],
        "report": ["qrc:/qt/qml/Tandro/Meeting/Views/qml/MtFeedbackView.qml", 710, 484],
        "updates": ["qrc:/qt/qml/Tandro/Utility/qml/ShProfileCardView.qml", 320, 220],
        "whatsnew": ["qrc:/qt/qml/Tandro/Utility/qml/ShProfileCardView.qml", 320, 220],
        "about": ["qrc:/qt/qml/Tandro/Utility/qml/ShProfileCardView.qml", 320, 220],
        "installed": ["qrc:/qt/qml/Tandro/Utility/qml/ShInstalledView.qml", 379, 196],
        "checklist": ["qrc:/qt/qml/Tandro/Utility/qml/ShChecklistView.qml", 640, 720]
    })
    readonly property var window: windows[shotId]
    readonly property bool settings: shotId.toLowerCase() === "settings" || shotId.toLowerCase().startsWith("settings:")
    readonly property bool known: shellIds.indexOf(shotId) >= 0 || shareIds.indexOf(shotId) >= 0
        || shotId === "welcome" || shotId === "signin" || window !== undefined || effectIds.indexOf(shotId) >= 0
        || meetingIds.indexOf(shotId) >= 0 || shotId === "profile" || settings
    // The meeting window's pictures.
    readonly property var meetingIds: ["meeting", "prejoin", "waiting", "participants", "meetingchat"]
    // The effects gallery's pages.
    readonly property var effectIds: ["avatars", "stickers", "studio", "selftest"]

    width: 1280
    height: 800
    clip: true
    color: TdxTheme.chrome

    function windowProperties() {
        const dark = ShThemeState.dark
        switch (shot.shotId) {
        case "feedback":
        case "report":
            const form = ShUtilityActions.sampleForm(shot.shotId === "report")
            return { model: form, heading: form.heading, dark: dark }
        case "updates":
        case "whatsnew":
        case "about":
            return { kind: shot.shotId === "updates" ? 1 : shot.shotId === "whatsnew" ? 2 : 3,
                     inWindow: true, dark: dark }
        case "installed":
            return { version: ShUtilityActions.installedVersion(), dark: dark }
        default:
            return { dark: dark }
        }
    }

    Loader {
        anchors.fill: parent
        active: shot.shotId === "welcome" || shot.shotId === "signin" || shot.shellIds.indexOf(shot.shotId) >= 0
                || shot.shotId === "profile"
        Component.onCompleted: setSource("qrc:/qt/qml/Tandro/Chrome/qml/ShShellView.qml",
                                         { signedIn: shot.shotId !== "welcome" && shot.shotId !== "signin" })
    }
    Loader {
        anchors.fill: parent
        active: shot.shotId === "join"
        source: "qrc:/qt/qml/Tandro/Home/qml/ShJoinDialog.qml"
    }
    // The profile menu open under the avatar, over the signed-in shell.
    Item {
        objectName: "shotProfile"
        visible: shot.shotId === "profile"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: 44
        anchors.topMargin: TdxTheme.titleBarHeight - 2
        width: 1
        height: 1
        ShAlert { id: profileAlert }
        Loader {
            active: shot.shotId === "profile"
            sourceComponent: ShProfileMenu {
                objectName: "shotProfileMenu"
                x: -width
                y: 0
                alert: profileAlert
                closePolicy: Popup.NoAutoClose
                // Shown from the start: the picture is of the open menu.
                visible: true
            }
        }
    }
    // The settings window's content as a card, on the page the preparation chose.
    Rectangle {
        visible: shot.settings
        anchors.centerIn: parent
        width: StC.windowWidth + 2
        height: StC.windowHeight + 2
        radius: 8
        clip: true
        color: "transparent"
        border.width: 1
        border.color: TdxRoles.shotFrameEdge
        Loader {
            objectName: "shotSettings"
            anchors.fill: parent
            anchors.margins: 1
            active: shot.settings
            source: "qrc:/qt/qml/Tandro/Settings/qml/SettingsRootView.qml"
        }
    }
    // The meeting window's screens with the sample meeting of each kind.
    Loader {
        objectName: "shotMeeting"
        anchors.fill: parent
        active: shot.meetingIds.indexOf(shot.shotId) >= 0
        sourceComponent: MtShotMeeting {
            kind: shot.shotId
        }
    }
    // The screen share's pictures.
    Loader {
        anchors.fill: parent
        active: shot.shareIds.indexOf(shot.shotId) >= 0
        sourceComponent: ScShotPreview {
            kind: shot.shotId
        }
    }
    // The effects gallery's pages.
    Loader {
        objectName: "shotEffects"
        anchors.fill: parent
        active: shot.effectIds.indexOf(shot.shotId) >= 0
        sourceComponent: FxShotPreview {
            kind: shot.shotId
        }
    }
    Rectangle {
        visible: shot.window !== undefined
        anchors.centerIn: parent
        width: shot.window ? shot.window[1] : 0
        height: shot.window ? shot.window[2] : 0
        radius: 8
        clip: true
        color: "transparent"
        border.width: 1
        border.color: TdxRoles.shotFrameEdge
        Loader {
            objectName: "shotWindow"
            anchors.fill: parent
            anchors.margins: 1
            active: shot.window !== undefined
            Component.onCompleted: if (shot.window) setSource(shot.window[0], shot.windowProperties())
        }
    }
    Text {
        objectName: "shotUnknown"
        visible: !shot.known
        anchors.centerIn: parent
        text: "Unknown picture id: " + shot.shotId
        font: TdxTheme.font(15)
        color: ShThemeState.dark || ShThemeState.theme !== 0 ? "white" : TdxRoles.pageInk
    }
}
