import QtQuick
import Tandro.ShellKit
import Tandro.Utility

// A profile card in its own window: the update check, what's new or about, on the panel colour.
Rectangle {
    id: view
    objectName: "profileCard"

    required property int kind
    property string version: ShUtilityActions.version()
    property string build: ShUtilityActions.build()
    property bool dark: false
    // In a window of its own it closes that window; under the avatar the popover closes.
    property bool inWindow: false
    signal close

    // The popover brings its own margins; only a window of its own needs the inset.
    implicitWidth: card.width + (inWindow ? 20 : 0)
    implicitHeight: card.height + (inWindow ? 22 : 0)
    color: inWindow ? TdxTheme.raised : "transparent"

    Loader {
        id: card
        x: view.inWindow ? 10 : 0
        y: view.inWindow ? 12 : 0
        sourceComponent: view.kind === 1 ? updateCard : view.kind === 2 ? whatsNewCard : aboutCard
    }
    Component {
        id: updateCard
        ShUpdateCard {
            dark: view.dark
            version: view.version
            onClose: view.inWindow ? ShUtilityActions.closeCard() : view.close()
        }
    }
    Component {
        id: whatsNewCard
        ShWhatsNewCard {
            version: view.version
        }
    }
    Component {
        id: aboutCard
        ShAboutCard {
            version: view.version
            build: view.build
        }
    }
}
