import QtQuick
import Tandro.ShellKit

// A one-line text field of plain items: the input, with its placeholder while empty, padded as
// the controls' field is. Views built with the window (the assistant) use it, so the window's
// start loads no controls. The caller draws any frame around it.
TextInput {
    id: field

    property string placeholderText
    property color placeholderTextColor

    padding: 6
    leftPadding: 10
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    selectionColor: TdxRoles.fieldSelection
    selectedTextColor: TdxRoles.fieldSelectedInk
    clip: true
    Accessible.role: Accessible.EditableText

    Text {
        id: placeholder
        x: field.leftPadding
        y: field.topPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height - field.topPadding - field.bottomPadding
        visible: field.length === 0 && field.preeditText.length === 0
                 && (!field.activeFocus || field.horizontalAlignment !== Qt.AlignHCenter)
        text: field.placeholderText
        font: field.font
        color: field.placeholderTextColor
        verticalAlignment: field.verticalAlignment
        elide: Text.ElideRight
    }
}
