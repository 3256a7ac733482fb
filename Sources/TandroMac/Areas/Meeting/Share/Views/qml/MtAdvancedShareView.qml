import QtQuick
import Tandro.ShellKit
import Tandro.Meeting.Views

// The host's sharing rules over the whole meeting window: how many may share at once, who may
// share, and who may start while someone shares. A choice changes its rule at once.
Rectangle {
    id: scrim
    required property var session
    readonly property var rules: session ? session.features.hostTools.switches : ({})

    objectName: "advancedShare"
    color: TdxTheme.shade(0.45)

    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }

    component Question: Text {
        width: parent.width
        topPadding: 10
        bottomPadding: 2
        wrapMode: Text.Wrap
        font: TdxTheme.font(14, Font.DemiBold)
        color: "white"
    }
    component Choice: Item {
        id: choice
        required property string title
        required property bool on
        signal chosen()

        objectName: "shareChoice:" + title
        width: parent.width
        height: 30
        Accessible.role: Accessible.RadioButton
        Accessible.name: title
        Accessible.checked: on
        Accessible.onPressAction: if (!on) chosen()

        Rectangle {
            id: ring
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: 9
            color: "transparent"
            border.width: 1.5
            border.color: choice.on ? MtMenuLook.brand : TdxRoles.mtChoiceOffEdge
            Rectangle {
                anchors.centerIn: parent
                visible: choice.on
                width: 10
                height: 10
                radius: 5
                color: MtMenuLook.brand
            }
        }
        Text {
            x: ring.width + 8
            anchors.verticalCenter: parent.verticalCenter
            text: choice.title
            font: TdxTheme.font(14)
            color: "white"
        }
        TapHandler { onTapped: if (!choice.on) choice.chosen() }
    }

    Rectangle {
        anchors.centerIn: parent
        width: 448
        height: column.implicitHeight + 48
        radius: 8
        color: TdxRoles.mtSharePanel
        border.width: 1
        border.color: TdxTheme.veil(0.12)

        Column {
            id: column
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 4

            Text {
                text: "Advanced sharing options"
                font: TdxTheme.font(18, Font.DemiBold)
                color: "white"
            }
            Question { text: "How many participants can share at the same time?" }
            Choice {
                title: "One participant can share at a time"
                on: !(scrim.rules.multiShare ?? false)
                onChosen: scrim.session.features.hostTools.setMultiShare(false)
            }
            Choice {
                title: "Multiple participants can share simultaneously"
                on: scrim.rules.multiShare ?? false
                onChosen: scrim.session.features.hostTools.setMultiShare(true)
            }
            Question { text: "Who can share?" }
            Choice {
                objectName: "shareChoice:who:Host only"
                title: "Host only"
                on: !(scrim.rules.allowShare ?? true)
                onChosen: scrim.session.features.hostTools.setAllowShare(false)
            }
            Choice {
                objectName: "shareChoice:who:All participants"
                title: "All participants"
                on: scrim.rules.allowShare ?? true
                onChosen: scrim.session.features.hostTools.setAllowShare(true)
            }
            Question { text: "Who can start sharing when someone else is sharing?" }
            Choice {
                objectName: "shareChoice:takeover:Host only"
                title: "Host only"
                on: !(scrim.rules.allowShareTakeover ?? false)
                onChosen: scrim.session.features.hostTools.setShareTakeover(false)
            }
            Choice {
                objectName: "shareChoice:takeover:All participants"
                title: "All participants"
                on: scrim.rules.allowShareTakeover ?? false
                onChosen: scrim.session.features.hostTools.setShareTakeover(true)
            }
            Item {
                width: parent.width
                height: 32 + 14
                MtBarButton {
                    objectName: "advancedShareClose"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: Math.max(96, closeText.implicitWidth + 24)
                    height: 32
                    corner: 6
                    plate: TdxRoles.mtPlate
                    tip: "Close"
                    onActivated: scrim.session.window.setAdvancedShare(false)
                    contentItem: Text {
                        id: closeText
                        text: "Close"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: TdxTheme.font(13.5)
                        color: "white"
                    }
                }
            }
        }
    }
}
