import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Home
import Tandro.Services
import Tandro.Chrome

// The rail's More popover: My Notes and the pages moved off the rail, in one row. A page is
// shown by a click, or dragged back onto the rail where the drop line shows.
ShPop {
    id: pop

    property int liftId: -1

    panelWidth: entries.implicitWidth
    padV: 0
    fill: ShChromeLook.moreFill()
    onOpened: liftId = -1

    component Entry: ShVeilButtonStyle {
        id: entry
        required property int glyph
        required property string label
        property string tip: label
        property bool badgeNew: false
        radius: 8
        veil: ShChromeLook.plainVeil()
        pressedVeil: null
        hover: 0.07
        press: 0.14
        disabledOpacity: 0.4
        focusPolicy: Qt.TabFocus
        implicitWidth: 78
        implicitHeight: 66
        ToolTip.text: tip
        ToolTip.visible: hovered && Window.window !== null
        ToolTip.delay: 600
        Accessible.role: Accessible.Button
        Accessible.name: label
        Keys.onReturnPressed: clicked()
        contentItem: Item {
            Column {
                anchors.centerIn: parent
                spacing: 8
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: icon.implicitWidth
                    height: icon.implicitHeight
                    ShIcon {
                        id: icon
                        code: entry.glyph
                        size: 16
                        color: TdxRoles.pageInk
                    }
                    Item {
                        visible: entry.badgeNew
                        x: 12
                        y: -9
                        width: 29
                        height: 16
                        ShRoundFill {
                            anchors.fill: parent
                            radius: 8
                            color: ShChromeLook.fixed(ShChromeLook.MoreNewFill)
                            edge: ShChromeLook.fixed(ShChromeLook.MoreNewEdge)
                            edgeWidth: 1
                        }
                        Text {
                            anchors.centerIn: parent
                            text: qsTr("New")
                            font: TdxTheme.font(10)
                            color: ShChromeLook.fixed(ShChromeLook.MoreNewText)
                        }
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, 72)
                    horizontalAlignment: Text.AlignHCenter
                    text: entry.label
                    font: TdxTheme.font(12)
                    fontSizeMode: Text.HorizontalFit
                    minimumPointSize: 7
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: TdxRoles.pageInk
                }
            }
        }
    }

    Row {
        id: entries
        padding: 8
        spacing: 0
        Keys.onLeftPressed: pop.step(-1)
        Keys.onRightPressed: pop.step(1)

        Entry {
            objectName: "moreNotes"
            glyph: 0xE70B
            label: qsTr("My Notes")
            tip: qsTr("Open My Notes")
            badgeNew: !ShHomeModel.notesSeen
            onClicked: {
                pop.close()
                ShHomeModel.openNotes()
            }
        }

        Repeater {
            model: ShHomeModel.morePages

            // glyph and label come from the row.
            Entry {
                id: pageEntry
                required property int pageId
                objectName: "morePage-" + pageId
                scale: pop.liftId === pageId ? 1.06 : 1
                opacity: pop.liftId === pageId ? 0.55 : 1
                onClicked: {
                    if (ShRailClickGate.held)
                        return
                    pop.close()
                    ShHomeModel.navTo(pageEntry.pageId)
                }

                DragHandler {
                    target: null
                    dragThreshold: 5
                    onTranslationChanged: {
                        if (!active)
                            return
                        pop.liftId = pageEntry.pageId
                        ShRailDrop.hover()
                    }
                    onActiveChanged: {
                        if (active)
                            return
                        const id = pageEntry.pageId
                        const endX = entries.mapFromItem(null, centroid.scenePosition.x, centroid.scenePosition.y).x
                        // The move takes this entry out of the list and ends its context, so the
                        // menu is held here to be closed after it.
                        const menu = pop
                        menu.liftId = -1
                        ShRailClickGate.hold()
                        const slot = ShRailDrop.drop()
                        if (slot !== undefined) {
                            ShHomeModel.railMove(id, slot)
                            menu.close()
                        } else if (endX < 0) {
                            ShHomeModel.railMove(id, 2147483647)
                            menu.close()
                        }
                    }
                }
            }
        }
    }
}
