import QtQuick
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Auth
import Tandro.Chrome

// The main window's content, signed in or signed out: the title bar over the rail and the page
// card, the side panel beside (or, in a narrow row, over) the card, the docked assistant in the
// card, and the search results under the pill. It keeps nothing of its own but the search focus.
Item {
    id: shell

    required property bool signedIn

    // The app's Search command (Ctrl+E): the title bar's field takes the keyboard.
    function focusSearch() {
        titleBar.focusSearch()
    }

    // Signed in, and again as the window comes back (from a meeting that ended, say), the
    // page's first control takes the keyboard unless a Tab stop holds it: the next Tab or
    // Space then goes somewhere a person sees. Tried again for a moment while the page builds.
    function focusPage() {
        const now = shell.Window.activeFocusItem
        // A Tab stop or a text field that has the keyboard keeps it: a person put it there.
        if (now && now.visible && (now.activeFocusOnTab || now.cursorPosition !== undefined))
            return true
        // In an open popup or menu the keyboard stays. Their items sit under the window's
        // overlay, told by its type's name: the first window must not load the controls.
        for (let up = now; up; up = up.parent) {
            if (String(up).startsWith("QQuickOverlay"))
                return true
        }
        let stop = pageArea.nextItemInFocusChain(true)
        for (let i = 0; stop && i < 300; ++i, stop = stop.nextItemInFocusChain(true)) {
            for (let up = stop; up; up = up.parent) {
                if (up === pageArea) {
                    stop.forceActiveFocus(Qt.TabFocusReason)
                    return true
                }
            }
        }
        return false
    }
    Timer {
        id: pageFocus
        interval: 50
        repeat: true
        property int tries: 0
        function begin() {
            tries = 0
            restart()
        }
        onTriggered: if (!shell.signedIn || shell.focusPage() || ++tries > 40) stop()
    }
    Component.onCompleted: if (shell.signedIn) pageFocus.begin()
    Connections {
        target: shell.Window.window
        enabled: shell.signedIn
        function onActiveChanged() {
            if (shell.Window.window.active)
                pageFocus.begin()
        }
    }

    readonly property bool landing: !signedIn && ShAuthModel.pane === ShAuthModel.Landing
    readonly property real sideDockMin: 808
    readonly property real bodyWidth: body.width
    readonly property bool panelShown: signedIn && (ShHomeModel.actOpen || ShHomeModel.agendaDocked)
    readonly property bool floating: panelShown && bodyWidth > 0 && bodyWidth < sideDockMin
    readonly property real reserve: panelShown && !floating ? 357 : 0
    readonly property real pageWidth: Math.max(bodyWidth - TdxTheme.railWidth - 6 - reserve, 0)
    readonly property bool helpOn: ShPageTable.hasHelp()
                                   && (shell.signedIn ? ShHomeModel.homeHelpDocked : ShHomeModel.signInHelpDocked)
    readonly property real helpWidth: pageWidth > 0 && pageWidth - 16 - 328 < 380 ? Math.max(pageWidth - 16 - 380, 280)
                                                                                 : 328
    // The page starts below the hint bar. The reminder card floats over the page and reserves
    // no band of it.
    readonly property real pageTop: hintBar.visible ? hintBar.y + hintBar.height + 8 : 0
    readonly property bool searchShown: signedIn && titleBar.searchFocused
                                        && ShHomeModel.searchResults.count > 0

    Rectangle {
        anchors.fill: parent
        color: TdxTheme.chrome
    }
    ShRoundFill {
        anchors.fill: parent
        visible: shell.landing
        gradient: TdxTheme.SignedOutBg
    }

    ShTitleBar {
        id: titleBar
        objectName: "titleBar"
        width: parent.width
        height: TdxTheme.titleBarHeight
        signedIn: shell.signedIn
        light: shell.landing
    }

    Item {
        id: body
        objectName: "shellBody"
        y: TdxTheme.titleBarHeight
        width: parent.width
        height: parent.height - y

        // What only one of the two shells shows is loaded by address, so that the other's
        // types are not loaded at all. The signed-out rail follows the sign-in window's first
        // frame, as its menu bar does: the landing's own buttons are what that frame is for.
        Loader {
            width: TdxTheme.railWidth
            height: parent.height
            active: shell.signedIn
            source: "ShRail.qml"
        }
        Loader {
            objectName: "signedOutRail"
            width: TdxTheme.railWidth
            height: parent.height
            active: !shell.signedIn && !ShWindowGuard.firstFrameHeld
            sourceComponent: ShSignedOutRail {
                light: shell.landing
            }
        }

        Item {
            id: card
            objectName: "pageCard"
            x: TdxTheme.railWidth
            width: shell.pageWidth
            height: parent.height - 6
            clip: true

            ShRoundFill {
                anchors.fill: parent
                visible: shell.signedIn || ShAuthModel.pane === ShAuthModel.SignIn
                radius: 8.5
                color: shell.signedIn ? TdxTheme.card : ShSignInLook.color(ShSignInLook.PaneBackground)
            }

            Item {
                id: pageArea
                objectName: "pageArea"
                y: shell.pageTop
                width: parent.width - (shell.helpOn ? shell.helpWidth + 8 : 0)
                height: parent.height - y

                Loader {
                    anchors.fill: parent
                    active: shell.signedIn
                    source: "ShPagesHost.qml"
                }
                Loader {
                    anchors.fill: parent
                    active: !shell.signedIn && ShAuthModel.pane === ShAuthModel.SignIn
                    source: "qrc:/qt/qml/Tandro/Auth/qml/ShSignInPane.qml"
                }
                Loader {
                    anchors.fill: parent
                    active: shell.landing
                    sourceComponent: ShLandingView {}
                }
            }

            // The home model's short notices: copied, switched, refused. The Home page shows
            // them in its own bar, so not twice there, and it alone shows a lasting one.
            // Only a signed-in shell has the bar: the sign-in window does not build it.
            Loader {
                id: hintBar
                objectName: "hintBar"
                active: shell.signedIn
                visible: shell.signedIn && ShHomeModel.hintText.length > 0 && ShHomeModel.page !== 0 && !ShHomeModel.hintLasts
                anchors.horizontalCenter: pageArea.horizontalCenter
                y: 12
                z: 5
                width: Math.min(pageArea.width - 32, 560)
                sourceComponent: ShInfoBar {
                    message: ShHomeModel.hintText
                    severity: ShHomeModel.hintSeverity
                    closable: true
                    onClose: ShChrome.closeHint()
                }
            }

            Loader {
                objectName: "assistantPanel"
                x: pageArea.width
                y: 8
                width: shell.helpWidth
                height: parent.height - 16
                // The sign-in window's first frame does not wait for the assistant's panel.
                active: shell.helpOn && !ShWindowGuard.firstFrameHeld
                source: ShPageTable.helpPanel()
            }
        }

        // Only a signed-in shell has the side panel: the sign-in window does not build it.
        Loader {
            active: shell.signedIn
            sourceComponent: ShSidePanel {
                objectName: "sidePanel"
                visible: shell.panelShown
                outlined: shell.floating
                x: shell.floating ? card.x + card.width - width : card.x + card.width + 2
                width: 349
                height: body.height - 6
            }
        }
    }

    // Only a signed-in shell searches.
    Loader {
        id: searchPop
        anchors.horizontalCenter: parent.horizontalCenter
        y: TdxTheme.titleBarHeight - 4
        z: 10
        active: shell.signedIn
        source: "ShSearchPop.qml"
        onLoaded: {
            item.objectName = "searchPop"
            item.visible = Qt.binding(() => shell.searchShown)
        }

        Connections {
            target: searchPop.item
            function onPick() {
                titleBar.closeSearch()
            }
        }
    }
}
