import QtQuick
import Tandro.ShellKit

// A bordered button of the audio test card.
Rectangle {
    id: button
    property string title: ""
    signal clicked()

    width: label.implicitWidth + 24
    height: 30
    radius: 6
    color: TdxTheme.mtButton
    border.color: TdxTheme.mtFieldEdge
    border.width: 1
    opacity: enabled ? 1 : 0.5
    Accessible.role: Accessible.Button
    Accessible.name: title

    Text { id: label; anchors.centerIn: parent; text: button.title; font: TdxTheme.font(13.5); color: "white" }
    MouseArea { anchors.fill: parent; enabled: button.enabled; onClicked: button.clicked() }
}
