import QtQuick
import Tandro.Settings

// A row with a button at its right end.
StRow {
    id: row

    required property string buttonText
    signal activated()

    StSmallButton {
        text: row.buttonText
        onClicked: row.activated()
    }
}
