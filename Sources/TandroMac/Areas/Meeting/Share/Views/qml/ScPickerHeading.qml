import QtQuick

// A section's heading in the share picker.
Text {
    topPadding: 22
    bottomPadding: 12
    color: "white"
    font.pixelSize: 15
    font.bold: true
}
