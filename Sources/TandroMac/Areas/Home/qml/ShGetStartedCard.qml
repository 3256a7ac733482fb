import QtQuick
import QtQuick.Shapes
import Tandro.ShellKit
import Tandro.Core
import Tandro.Home

// The Get started card in the home page's bottom-right corner: three first steps, their
// progress, fold and dismiss. The layer detects steps even while the card is not drawn.
Item {
    id: layer
    objectName: "getStartedLayer"

    readonly property var gs: ShGetStarted
    readonly property bool dark: ShThemeState.dark
    readonly property bool cardShown: {
        void AppState.signedIn
        void gs.hidden
        return gs.shown(width)
    }
    // The strip of the page's bottom-right corner the card takes, for the page to keep clear.
    readonly property real cardLeft: cardShown ? card.x : width
    readonly property real cardTop: cardShown ? card.y : height
    // Where the card's top is while it is open, for the page to tell whether an open card leaves
    // its own content room; the page folds it (this time only) when it would not.
    property real openTop: height
    property bool foldWanted: false
    property bool openedByHand: false
    readonly property bool folded: gs.collapsed || (foldWanted && !openedByHand)
    onCardTopChanged: if (!folded) openTop = cardTop

    Component.onCompleted: gs.tick()
    Connections {
        target: ShHomeModel.agendaItems
        function onRowsInserted() { layer.gs.tick() }
        function onModelReset() { layer.gs.tick() }
    }
    Connections {
        target: ShHomeModel
        function onMeChanged() { layer.gs.tick() }
    }

    component Step: ShVeilButtonStyle {
        id: step
        required property int bit
        required property string title
        readonly property bool isDone: (ShGetStarted.done & bit) !== 0
        width: 256
        radius: 6
        veil: ShThemeState.dark ? "white" : "black"
        pressedVeil: null
        hover: 0.07
        press: 0.14
        disabledOpacity: 0.4
        Accessible.name: title
        onClicked: ShGetStarted.run(bit)
        contentItem: Row {
            topPadding: 5
            bottomPadding: 5
            leftPadding: 4
            rightPadding: 4
            spacing: 9
            Rectangle {
                width: 18
                height: 18
                radius: 9
                color: step.isDone ? TdxRoles.stepDone : "transparent"
                border.width: 1.5
                border.color: step.isDone ? TdxRoles.stepDone : TdxRoles.stepOpenEdge
                ShIcon {
                    anchors.centerIn: parent
                    visible: step.isDone
                    code: 0xE73E
                    size: 9
                    color: "white"
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: step.title
                font: TdxTheme.font(13)
                color: step.isDone ? TdxRoles.pageSecondInk : TdxRoles.pageInk
            }
        }
    }

    Rectangle {
        id: card
        objectName: "getStartedCard"
        visible: layer.cardShown
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 16
        anchors.bottomMargin: 16
        width: 280
        height: column.implicitHeight
        radius: 8
        color: TdxRoles.homeCard
        border.width: 1
        border.color: TdxRoles.homeCardEdge

        Column {
            id: column
            width: parent.width
            topPadding: 10
            leftPadding: 14
            bottomPadding: 12
            rightPadding: 10
            spacing: 8

            Item {
                width: card.width - 24
                height: 28
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 7
                    Shape {
                        width: 19
                        height: 19
                        scale: 19 / 24
                        transformOrigin: Item.TopLeft
                        ShapePath {
                            fillColor: TdxRoles.rocketFin
                            strokeColor: "transparent"
                            PathSvg { path: "M6.6,11.1 L2.8,11.7 L6,7.4 L9.6,7.1 Z M12.9,17.4 L12.3,21.2 L16.6,18 L16.9,14.4 Z" }
                        }
                        ShapePath {
                            fillColor: TdxTheme.violet
                            strokeColor: "transparent"
                            PathSvg { path: "M14.5,3.5 C17.8,2.6 20.6,2.4 21.4,2.6 C21.6,3.4 21.4,6.2 20.5,9.5 C19.4,13.3 16.4,16.2 12.5,18 L6,11.5 C7.8,7.6 10.7,4.6 14.5,3.5 Z" }
                        }
                        ShapePath {
                            fillColor: "white"
                            strokeColor: "transparent"
                            PathAngleArc { centerX: 15.4; centerY: 8.6; radiusX: 2; radiusY: 2; startAngle: 0; sweepAngle: 360 }
                        }
                        ShapePath {
                            fillColor: "transparent"
                            strokeColor: TdxTheme.violet
                            strokeWidth: 1.7
                            capStyle: ShapePath.RoundCap
                            PathSvg { path: "M5.4,14.4 L2.6,17.2 M7.5,16.5 L4.3,19.7 M9.6,18.6 L6.8,21.4" }
                        }
                    }
                    Text {
                        text: qsTr("Get started")
                        font: TdxTheme.font(15.5, Font.Bold)
                        color: TdxRoles.pageInk
                    }
                }
                Row {
                    anchors.right: parent.right
                    ShHeaderIconButton {
                        objectName: "getStartedDismiss"
                        visible: !layer.folded || layer.gs.count === 3
                        glyph: 0xE711
                        glyphSize: 10
                        width: TdxTheme.headerIcon
                        height: TdxTheme.headerIcon
                        radius: TdxTheme.headerIconRadius
                        color: TdxRoles.pageInk
                        chrome: false
                        tip: qsTr("Dismiss")
                        Accessible.name: qsTr("Dismiss Get started")
                        onClicked: layer.gs.dismiss()
                    }
                    ShHeaderIconButton {
                        objectName: "getStartedFold"
                        glyph: layer.folded ? 0xE70E : 0xE70D
                        glyphSize: 11
                        width: TdxTheme.headerIcon
                        height: TdxTheme.headerIcon
                        radius: TdxTheme.headerIconRadius
                        color: TdxRoles.pageInk
                        chrome: false
                        tip: layer.folded ? qsTr("Expand") : qsTr("Collapse")
                        Accessible.name: layer.folded ? qsTr("Expand Get started") : qsTr("Collapse Get started")
                        onClicked: { if (layer.folded) { layer.openedByHand = true; layer.gs.collapsed = false } else { layer.gs.collapsed = true } }
                    }
                }
            }
            Text {
                visible: !layer.folded
                width: card.width - 24
                wrapMode: Text.Wrap
                text: layer.gs.count === 3 ? qsTr("You're all set. Enjoy your classes!")
                                           : qsTr("Kickstart your Tandro experience by completing your profile setup.")
                font: TdxTheme.font(12.5)
                color: TdxRoles.pageSecondInk
            }
            Step {
                visible: !layer.folded
                objectName: "getStartedClass"
                bit: 1
                title: ShGetStarted.classTitle(ShHomeModel.meOrgRole)
            }
            Step {
                visible: !layer.folded
                bit: 2
                title: qsTr("Test speaker and microphone")
            }
            Step {
                visible: !layer.folded
                bit: 4
                title: qsTr("Add a profile photo")
            }
            Row {
                width: card.width - 24
                Rectangle {
                    id: track
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - progress.width
                    height: 4
                    radius: 2
                    color: TdxRoles.progressTrack
                    Rectangle {
                        width: (layer.gs.count + 0.04) * track.width / 3.04
                        height: 4
                        radius: 2
                        color: TdxRoles.stepDone
                    }
                }
                Text {
                    id: progress
                    objectName: "getStartedCount"
                    leftPadding: 12
                    rightPadding: 2
                    text: layer.gs.count + "/3"
                    font: TdxTheme.font(12)
                    color: TdxRoles.pageSecondInk
                }
            }
        }
    }
}
