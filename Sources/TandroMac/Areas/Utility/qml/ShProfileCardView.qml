import QtQuick
import Tandro.ShellKit
import Tandro.Utility

// A profile card in its own window: the update check, what's new or about, on the panel colour.
Rectangle {
    id: view
    objectName: "profileCard"

    required property int kind
    required property string version
    required property string build
    property bool dark: false

    color: TdxTheme.rgb(dark ? 0x2D2D2D : 0xFFFFFF)

    Loader {
        x: 10
        y: 12
        sourceComponent: view.kind === 1 ? updateCard : view.kind === 2 ? whatsNewCard : aboutCard
    }
    Component {
        id: updateCard
        ShUpdateCard {
            dark: view.dark
            version: view.version
            onClose: ShUtilityActions.closeCard()
        }
    }
    Component {
        id: whatsNewCard
        ShWhatsNewCard {
            dark: view.dark
            version: view.version
        }
    }
    Component {
        id: aboutCard
        ShAboutCard {
            dark: view.dark
            version: view.version
            build: view.build
        }
    }
}
