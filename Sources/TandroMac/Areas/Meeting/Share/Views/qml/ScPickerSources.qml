import QtQuick
import QtQuick.Controls
import Tandro.Meeting
import Tandro.Meeting.Views

// The picker's left column: the Screens, Windows and Other tabs over one list of screens and
// windows with a heading for each; the lit tab follows the section in sight. Other holds the
// portion of a screen; an expanded preview takes the whole column.
Item {
    id: col
    required property ScPicker picker

    Row {
        id: tabs
        x: 17
        y: 8
        spacing: 4
        Repeater {
            model: ["Screens", "Windows", "Other"]
            AbstractButton {
                id: tabButton
                required property string modelData
                required property int index
                readonly property bool lit: col.picker.litTab === tabButton.index
                objectName: "pickerTab" + index
                ScFocusRing { corner: 14 }
                width: label.implicitWidth + 20
                height: 28
                Accessible.name: tabButton.modelData
                onClicked: col.picker.tab = tabButton.index
                background: Rectangle { radius: 14; color: tabButton.lit ? ScLook.strip : "transparent" }
                contentItem: Text {
                    id: label
                    text: tabButton.modelData
                    font.pixelSize: 14
                    bottomPadding: 1
                    color: tabButton.lit ? ScLook.selectedText : ScLook.tabText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }

    // What participants see, big, while the preview is expanded.
    ScPickerPreview {
        visible: col.picker.expanded
        anchors.top: tabs.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 23
        picker: col.picker
        big: true
    }

    Flickable {
        id: list
        objectName: "pickerGrid"
        visible: !col.picker.expanded && col.picker.tab !== 2
        anchors.top: tabs.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: content.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        // The section in sight lights its tab.
        function spy() {
            const top = -list.contentY - 0.001
            const head = windowsHead.y - list.contentY
            const end = content.height - list.contentY
            col.picker.spyTab = col.picker.sectionInSight(top, head, end, list.height)
        }
        function scrollTo(tab) {
            const y = tab === 1 ? windowsHead.y : 0
            list.contentY = Math.max(0, Math.min(y, list.contentHeight - list.height))
        }
        onContentYChanged: spy()
        onHeightChanged: spy()
        onVisibleChanged: if (visible && col.picker.tab === 1) scrollTo(1)
        Connections {
            target: col.picker
            function onTabChanged() { if (col.picker.tab !== 2) list.scrollTo(col.picker.tab) }
        }

        Column {
            id: content
            x: 23
            width: list.width - 23
            bottomPadding: 13
            onHeightChanged: list.spy()

            ScPickerHeading { text: "Screens"; topPadding: 22 }
            ScPickerGrid {
                width: parent.width
                picker: col.picker
                sources: col.picker.screens
            }
            Item {
                id: windowsHead
                width: parent.width
                height: windowsTitle.height
                ScPickerHeading { id: windowsTitle; text: "Windows"; topPadding: 9 }
            }
            ScPickerGrid {
                visible: !col.picker.loaded || col.picker.hasWindows
                width: parent.width
                picker: col.picker
                sources: col.picker.windows
            }
            Text {
                visible: col.picker.loaded && !col.picker.hasWindows
                leftPadding: 6
                // The desktop portal's dialog lists the windows itself.
                text: col.picker.backend === "portal"
                      ? "The system dialog offers windows too: choose it under Screens."
                      : "No other windows are open to share."
                color: ScLook.dimText
                font.pixelSize: 12
            }
        }
    }

    Flickable {
        objectName: "pickerOther"
        visible: !col.picker.expanded && col.picker.tab === 2
        anchors.top: tabs.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentHeight: other.height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: other
            x: 23
            bottomPadding: 13
            ScPickerHeading { text: "Other" }
            AbstractButton {
                id: portionCard
                objectName: "pickerPortion"
                ScFocusRing { corner: 6 }
                x: 6
                width: 223
                height: 147
                enabled: col.picker.canPortion
                opacity: enabled ? 1 : 0.5
                Accessible.name: "Portion of screen"
                ToolTip.text: col.picker.canPortion
                              ? "Share only part of the screen: a green frame you can move and resize while you share"
                              : "The system dialog shares a whole screen or window, not a part of one"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                onClicked: col.picker.portion = true
                onDoubleClicked: { col.picker.portion = true; col.picker.share() }
                background: Rectangle {
                    radius: 6
                    color: ScLook.window
                    border.width: col.picker.portion ? 2 : 1
                    border.color: col.picker.portion ? ScLook.accent : ScLook.strip
                }
                contentItem: Item {
                    Rectangle {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 4 + (parent.height - 4 - 7 - 99 - 6 - portionTitle.height) / 2
                        width: 176
                        height: 99
                        radius: 3
                        color: ScLook.portionScreen
                        Rectangle {
                            anchors.fill: parent
                            anchors.topMargin: 20
                            anchors.bottomMargin: 20
                            anchors.leftMargin: 35
                            anchors.rightMargin: 35
                            radius: 1
                            color: "transparent"
                            border.width: 2
                            border.color: ScLook.portionFrame
                        }
                    }
                    Text {
                        id: portionTitle
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 7
                        text: "Portion of screen"
                        font.pixelSize: 13
                        font.weight: col.picker.portion ? Font.DemiBold : Font.Normal
                        color: col.picker.portion ? ScLook.selectedText : ScLook.cardTitle
                    }
                }
            }
        }
    }
}
