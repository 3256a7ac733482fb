import QtQuick
import Tandro.ShellKit
import Tandro.Meeting.Views

// A leave-style button: the title bold and white on the end red, or on the given grey.
MtBarButton {
    id: button
    required property string title
    property bool red: true
    property color grey: TdxRoles.mtDivider

    objectName: "endButton:" + title
    implicitHeight: 40
    corner: 12
    plate: red ? MtPalette.endRed : grey
    tip: title
    contentItem: Text {
        text: button.title
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font: TdxTheme.font(14, Font.Bold)
        color: "white"
    }
}
