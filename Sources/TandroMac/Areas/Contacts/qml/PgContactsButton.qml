import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// A labelled page button: the accent for the main action, a soft fill otherwise.
PgFlatStyle {
    id: button

    required property string label
    property bool primary: false

    radius: 6
    fill: primary ? TdxRoles.contactButtonFill : TdxRoles.contactSoftButton
    leftPadding: 16
    rightPadding: 16
    topPadding: 7
    bottomPadding: 7
    Accessible.name: label
    contentItem: Text {
        text: button.label
        font: PgLook.font(14, 600)
        color: button.primary ? TdxRoles.contactButtonInk : TdxRoles.pageInk
    }
}
