import QtQuick
import QtQuick.Layouts
import Tandro.ShellKit
import Tandro.Desktop

// The meeting window's content for one join. Until the meeting views land it shows the
// meeting's title and the way out; closing the window asks first, in a card over the view.
// The meeting window is dark in every colour mode, so its colours are fixed.
Item {
    id: view
    required property var join

    readonly property bool asking: model.session !== null && model.session.endMenuOpen

    MeetingRootModel {
        id: model
        join: view.join
    }

    Component.onCompleted: model.start()

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: model.session ? model.session.title : ""
            font: TdxTheme.font(22, Font.Bold)
            color: TdxTheme.rgb(0xF5F5F5)
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "The meeting view is not available in this build yet."
            font: TdxTheme.font(14)
            color: TdxTheme.rgb(0xD0D0D0)
        }
        ShVeilButtonStyle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            visible: !view.asking
            radius: TdxTheme.primaryRadius
            veil: TdxTheme.rgb(0xFFFFFF)
            pressedVeil: null
            hover: 0.07
            press: 0.14
            disabledOpacity: 0.4
            Accessible.role: Accessible.Button
            Accessible.name: "Leave meeting"
            onClicked: model.session.leaveMeeting()
            contentItem: ShPrimaryLabel {
                text: "Leave meeting"
                fontSize: 14
                weight: Font.DemiBold
                radius: TdxTheme.primaryRadius
                padH: 18
                padV: 8
                fixedWidth: null
                fixedHeight: null
            }
        }
    }

    // The question after a close: the view dims and a card asks.
    Rectangle {
        anchors.fill: parent
        visible: view.asking
        color: TdxTheme.argb(0x99000000)

        MouseArea {
            anchors.fill: parent
        }

        ShRoundFill {
            objectName: "leaveCard"
            anchors.centerIn: parent
            width: 380
            height: ask.implicitHeight + 48
            radius: 16
            color: TdxTheme.rgb(0x262626)
            edge: TdxTheme.rgb(0x474747)
            edgeWidth: 1

            ColumnLayout {
                id: ask
                anchors.fill: parent
                anchors.margins: 24
                spacing: 10

                Text {
                    Layout.fillWidth: true
                    text: "Leave this meeting?"
                    wrapMode: Text.Wrap
                    font: TdxTheme.font(18, Font.Bold)
                    color: TdxTheme.rgb(0xF5F5F5)
                }
                Text {
                    Layout.fillWidth: true
                    text: "You can join again with the meeting ID while the meeting is running."
                    wrapMode: Text.Wrap
                    font: TdxTheme.font(13)
                    color: TdxTheme.rgb(0xD0D0D0)
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    spacing: 12

                    Item {
                        Layout.fillWidth: true
                    }
                    ShVeilButtonStyle {
                        radius: TdxTheme.outlineRadius
                        veil: TdxTheme.rgb(0xFFFFFF)
                        pressedVeil: null
                        hover: 0.07
                        press: 0.14
                        disabledOpacity: 0.4
                        Accessible.role: Accessible.Button
                        Accessible.name: "Stay"
                        onClicked: model.session.closeEndMenu()
                        contentItem: ShOutlineLabel {
                            text: "Stay"
                            fontSize: 14
                            weight: Font.DemiBold
                            radius: TdxTheme.outlineRadius
                            padH: 18
                            padV: 8
                            fixedWidth: null
                            fixedHeight: null
                            fill: TdxTheme.rgb(0x262626)
                            ink: TdxTheme.rgb(0xC2B8FF)
                            edge: TdxTheme.rgb(0x5E5E5E)
                            edgeWidth: 1.5
                        }
                    }
                    ShVeilButtonStyle {
                        radius: TdxTheme.primaryRadius
                        veil: TdxTheme.rgb(0xFFFFFF)
                        pressedVeil: null
                        hover: 0.07
                        press: 0.14
                        disabledOpacity: 0.4
                        Accessible.role: Accessible.Button
                        Accessible.name: "Leave meeting"
                        onClicked: model.session.leaveMeeting()
                        contentItem: ShPrimaryLabel {
                            text: "Leave meeting"
                            fontSize: 14
                            weight: Font.DemiBold
                            radius: TdxTheme.primaryRadius
                            padH: 18
                            padV: 8
                            fixedWidth: null
                            fixedHeight: null
                        }
                    }
                }
            }
        }
    }
}
