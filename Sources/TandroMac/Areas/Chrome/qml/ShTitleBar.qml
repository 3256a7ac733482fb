import QtQuick
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Search
import Tandro.Services
import Tandro.Chrome

// The strip across the top of the main window: the product mark, back, forward and history,
// the search pill, and at the trailing end create, the Activity Center bell, the calendar, the
// avatar and the assistant. Signed out only the mark and the assistant. It draws no background.
Item {
    id: bar

    required property bool signedIn
    required property bool light
    // True while the search field has the keyboard; the shell clears it after a pick.
    property bool searchFocused: false
    // Room kept at the leading edge: the window's own buttons sit there when it draws no frame.
    property real leadingGap: 16

    readonly property color ink: ShChromeLook.color(ShChromeLook.ChromeInk)
    readonly property color veil: ShChromeLook.color(ShChromeLook.ChromeVeil)
    readonly property color pressedVeil: ShChromeLook.color(ShChromeLook.ChromePressedVeil)
    readonly property bool calendarShown: ShHomeModel.agendaDocked && !ShHomeModel.actOpen
    readonly property bool helpOpen: bar.signedIn ? ShHomeModel.homeHelpDocked : ShHomeModel.signInHelpDocked

    // Opens the search from the keyboard, as the app's Search command does.
    function focusSearch() {
        if (bar.signedIn && search.item)
            search.item.focusField()
    }

    implicitHeight: TdxTheme.titleBarHeight

    // Closes the search. Only a close while the field still holds the keyboard (Escape, a pick)
    // parks it in the sink; Tab out of the field has already moved it on and keeps it there.
    function closeSearch() {
        bar.searchFocused = false
        if (search.item && search.item.fieldFocused)
            sink.forceActiveFocus()
    }

    // Takes the keyboard when the search gives it up.
    Item {
        id: sink
        focus: false
    }

    Connections {
        target: ShSearchKeys
        function onCloseRequested() {
            bar.closeSearch()
        }
    }

    Row {
        id: lead
        anchors.left: parent.left
        anchors.leftMargin: bar.leadingGap
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6.5
            ShLogoView {
                anchors.verticalCenter: parent.verticalCenter
                size: 20
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Tandro"
                font: TdxTheme.font(15, Font.DemiBold)
                color: bar.light ? TdxTheme.chromeInkLight : ShChromeLook.color(ShChromeLook.ProductInk)
            }
        }

        Item {
            visible: bar.signedIn
            width: 16.5
            height: 1
        }

        Loader {
            active: bar.signedIn
            anchors.verticalCenter: parent.verticalCenter
            // By address: a signed-out start loads none of its types.
            Component.onCompleted: setSource("ShTitleLead.qml", {"bar": bar})
        }
    }

    // The search pill, centred in the room between the two ends.
    Item {
        id: pillRoom
        visible: bar.signedIn
        anchors.left: lead.right
        anchors.right: trail.left
        anchors.verticalCenter: parent.verticalCenter
        height: 30

        Loader {
            id: search
            anchors.centerIn: parent
            active: bar.signedIn
            // By address: a signed-out start loads none of its types.
            Component.onCompleted: setSource("ShTitleSearch.qml", {"bar": bar, "room": pillRoom})
        }
    }

    Row {
        id: trail
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0

        Loader {
            active: bar.signedIn
            anchors.verticalCenter: parent.verticalCenter
            // By address: a signed-out start loads none of its types.
            Component.onCompleted: setSource("ShTitleTrail.qml", {"bar": bar})
        }

        ShVeilButton {
            id: helpToggle
            objectName: "assistant"
            anchors.verticalCenter: parent.verticalCenter
            readonly property bool built: ShPageTable.hasHelp()
            leftPadding: bar.signedIn ? 4 : 0
            radius: 8
            veil: ShChromeLook.plainVeil()
            pressedVeil: null
            hover: built ? 0.07 : 0
            press: built ? 0.14 : 0
            disabledOpacity: 0.4
            opacity: built ? 1 : 0.4
            focusPolicy: Qt.TabFocus
            implicitWidth: 32 + leftPadding
            implicitHeight: 32
            readonly property string tip: !built ? qsTr("Tandro Assistant: ") + ShChrome.notBuilt
                                                 : bar.helpOpen ? qsTr("Hide Tandro Assistant") : qsTr("Show Tandro Assistant")
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Tandro Assistant")
            onClicked: if (built) ShHomeModel.toggleHelp(!bar.signedIn)
            ShTip {
                text: helpToggle.tip
                shown: helpToggle.hovered && Window.window !== null
            }
            contentItem: Item {
                ShRoundFill {
                    x: helpToggle.leftPadding
                    width: 32
                    height: 32
                    radius: 8
                    color: bar.helpOpen && helpToggle.built ? ShChromeLook.helpOnFill() : "transparent"
                }
                Item {
                    x: helpToggle.leftPadding + 7
                    y: 7
                    width: 18
                    height: 18
                    ShPathShape {
                        anchors.fill: parent
                        canvas: Qt.size(24, 24)
                        data: "M10,3 C10.6,8.2 13.8,11.4 19,12 C13.8,12.6 10.6,15.8 10,21 C9.4,15.8 6.2,12.6 1,12 C6.2,11.4 9.4,8.2 10,3 Z"
                        color: ShChromeLook.helpStar(true, bar.light)
                    }
                    ShPathShape {
                        anchors.fill: parent
                        canvas: Qt.size(24, 24)
                        data: "M19.5,1 C19.75,3 20.5,3.75 22.5,4 C20.5,4.25 19.75,5 19.5,7 C19.25,5 18.5,4.25 16.5,4 C18.5,3.75 19.25,3 19.5,1 Z"
                        color: ShChromeLook.helpStar(false, bar.light)
                    }
                }
            }
        }
    }

}
