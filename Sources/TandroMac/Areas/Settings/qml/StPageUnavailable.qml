import QtQuick
import Tandro.Settings

// What a page of this build without its views shows.
Item {
    implicitHeight: 60
    StHelp {
        x: 21
        y: 24
        width: 400
        text: "This page isn't available right now."
    }
}
