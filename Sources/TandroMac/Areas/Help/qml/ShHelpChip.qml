import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// A question to tap: asked as if typed.
PgFlatButton {
    id: chip

    required property string question
    signal ask

    objectName: "helpChip:" + question
    radius: 14
    fill: TdxRoles.helpChipFill
    leftPadding: 12
    rightPadding: 12
    topPadding: 6
    bottomPadding: 6
    onClicked: chip.ask()
    Accessible.name: question
    contentItem: Text {
        text: chip.question
        font: PgLook.font(13, 500)
        color: TdxRoles.pageAccent
    }
}
