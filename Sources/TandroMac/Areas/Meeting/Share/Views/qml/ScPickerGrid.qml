import QtQuick
import QtQuick.Controls
import Tandro.Meeting
import Tandro.Meeting.Views

// One section's cards in the share picker, three to a row. A click picks the source, a
// double click shares it at once.
Flow {
    id: grid
    required property ScPicker picker
    // The section's model: sourceId and title.
    required property var sources
    leftPadding: 2
    readonly property real cellWidth: Math.floor((width - 2) / 3)

    Repeater {
        model: grid.sources
        Item {
            id: cell
            required property string sourceId
            required property string title
            readonly property bool selected: grid.picker.picked === sourceId && !grid.picker.portion
            objectName: "pickerCard:" + sourceId
            width: grid.cellWidth
            height: card.height + 8

            AbstractButton {
                id: card
                objectName: "pickerSource:" + cell.sourceId
                ScFocusRing { corner: 6 }
                x: 4
                y: 4
                width: parent.width - 8
                height: thumb.height + 6 + name.height + 11
                Accessible.name: cell.title
                onClicked: grid.picker.picked = cell.sourceId
                onDoubleClicked: { grid.picker.picked = cell.sourceId; grid.picker.share() }
                background: Rectangle {
                    radius: 6
                    color: ScLook.window
                    border.width: 2
                    border.color: cell.selected ? ScLook.accent : ScLook.strip
                }
                contentItem: Item {
                    ScSourceThumb {
                        id: thumb
                        objectName: "pickerThumb:" + cell.sourceId
                        x: 4
                        y: 4
                        width: card.width - 8
                        height: Math.round(width * 9 / 16)
                        picker: grid.picker
                        sourceId: cell.sourceId
                        seq: grid.picker.previewSeq
                    }
                    Text {
                        id: name
                        objectName: "pickerName:" + cell.sourceId
                        x: 4
                        y: thumb.y + thumb.height + 6
                        width: card.width - 8
                        text: cell.title
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: 13
                        font.weight: cell.selected ? Font.DemiBold : Font.Normal
                        color: cell.selected ? ScLook.selectedText : ScLook.cardTitle
                    }
                }
            }
        }
    }
}
