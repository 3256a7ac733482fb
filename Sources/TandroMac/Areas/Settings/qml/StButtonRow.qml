import QtQuick
import Tandro.Settings

// A row with a button at its right end.
StRow {
    id: row

    required property string buttonText
    property string buttonName
    signal activated()

    StSmallButton {
        objectName: row.buttonName
        text: row.buttonText
        onClicked: row.activated()
    }
}
