import QtQuick
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Search
import Tandro.Notify
import Tandro.Auth
import Tandro.Watch
import Tandro.Services
import Tandro.Shell

// The one main window: the shell for the sign-in state, the join dialogs, the reminder banner
// and, until the session is known, the splash. The theme's stamp is every layer's identity, so a change of
// colour mode or theme rebuilds them. Only what the first frame shows is built before it:
// the menus (once that frame is up) and the dialogs load on their own.
Window {
    id: root
    objectName: "mainWindow"
    width: 1280
    height: 800
    minimumWidth: 940
    minimumHeight: 620
    visible: true
    title: "Tandro"
    color: TdxTheme.chrome
    // The controls' tooltips draw from the window's palette: in the menus' colours, so they
    // follow light and dark.
    palette.toolTipBase: ShMenuLook.fill
    palette.toolTipText: ShMenuLook.ink

    Component.onCompleted: {
        ShWindowGuard.attach(root)
        ShRootState.appeared()
    }

    Loader {
        id: menus
        z: 1
        width: parent.width
        height: item ? item.implicitHeight : ShRootState.menuBarHeight
        active: ShRootState.menusWanted
        source: "ShMenuBar.qml"
    }

    Repeater {
        model: [ShRootState.themeStamp]

        Item {
            y: menus.height
            width: root.width
            height: root.height - menus.height

            Loader {
                anchors.fill: parent
                active: ShRootState.shotMode
                Component.onCompleted: if (active) setSource("seams/ShShotRoot.qml", { shotId: ShRootState.shotId })
            }
            // The shell chrome, signed in or signed out; built once the splash goes (it covers
            // the shell until then). The menu's Search command reaches its title bar.
            Loader {
                id: signedInShell
                anchors.fill: parent
                active: !ShRootState.shotMode && !ShRootState.splashVisible && ShRootState.shellSignedIn
                Component.onCompleted: setSource("qrc:/qt/qml/Tandro/Chrome/qml/ShShellView.qml", {"signedIn": true})

                Connections {
                    target: ShShellFocus
                    function onSearchTickChanged() {
                        if (signedInShell.item)
                            signedInShell.item.focusSearch()
                    }
                }
            }
            Loader {
                anchors.fill: parent
                active: !ShRootState.shotMode && !ShRootState.splashVisible && !ShRootState.shellSignedIn
                Component.onCompleted: setSource("qrc:/qt/qml/Tandro/Chrome/qml/ShShellView.qml", {"signedIn": false})
            }
            Loader {
                anchors.fill: parent
                active: !ShRootState.shotMode && ShHomeModel.joinOpen
                source: "qrc:/qt/qml/Tandro/Home/qml/ShJoinDialog.qml"
            }
            Loader {
                anchors.fill: parent
                active: !ShRootState.shotMode && ShHomeModel.passOpen
                source: "seams/ShPassDialog.qml"
            }
            // Built while a reminder is on show here and not in a floating card: the card pulls
            // in the controls, which the first frame does not need.
            Loader {
                id: reminderLayer
                anchors.fill: parent
                active: !ShRootState.shotMode && ShReminders.cardShown
                Component.onCompleted: setSource("qrc:/qt/qml/Tandro/Notify/qml/ShReminderLayer.qml",
                                                 {"model": ShReminders, "live": ShLive})
            }
            Loader {
                anchors.fill: parent
                active: !ShRootState.shotMode && ShRootState.splashShown
                source: "ShSplashView.qml"
            }
        }
    }
}
