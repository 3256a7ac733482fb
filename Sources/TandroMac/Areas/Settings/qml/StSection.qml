import QtQuick
import Tandro.Settings

// A section heading of a page; `anchorName` is where the page host scrolls for the section.
Item {
    id: root

    required property string title
    property string anchor: ""
    readonly property string anchorName: anchor !== "" ? anchor : "st-section-" + title

    objectName: anchorName
    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight + 12 + 14

    StText {
        id: label
        y: 12
        width: root.width
        text: root.title
        size: 20
        font.weight: Font.DemiBold
        wrap: true
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
}
