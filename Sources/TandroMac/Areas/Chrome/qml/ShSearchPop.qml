import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Home
import Tandro.Search
import Tandro.Chrome

// The search results under the title bar's pill: pages and meetings, then recordings, notes,
// whiteboards, tasks and people under their headings. The arrow keys move the highlight
// (ShSearchKeys), Return or a click opens a result. Nothing matching shows no popover at all.
Item {
    id: pop

    signal pick

    readonly property var hits: ShHomeModel.searchResults

    width: 460
    height: Math.min(440, list.contentHeight + 10)
    Accessible.role: Accessible.List
    Accessible.name: qsTr("Search results")

    ShCardShadow {
        anchors.fill: parent
        radius: 8
        color: TdxTheme.shade(0.35)
        blur: 12
        offsetY: 6
    }
    ShRoundFill {
        anchors.fill: parent
        radius: 8
        color: ShChromeLook.menuFill()
        edge: ShChromeLook.popEdge()
        edgeWidth: 1
    }

    ListView {
        id: list
        objectName: "searchList"
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 6
        clip: true
        model: pop.hits
        currentIndex: ShSearchKeys.sel
        boundsBehavior: Flickable.StopAtBounds
        highlightFollowsCurrentItem: false
        onCurrentIndexChanged: if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
        ScrollBar.vertical: ScrollBar {
            visible: list.contentHeight > list.height
            policy: ScrollBar.AlwaysOn
        }

        delegate: Column {
            id: hitRow
            required property int index
            required property string title
            required property string sub
            required property var glyph
            required property string group
            required property bool header
            required property var model

            readonly property string rightText: model.right
            readonly property bool grouped: group.length > 0
            readonly property bool selected: index === ShSearchKeys.sel

            width: list.width

            Text {
                visible: hitRow.header && hitRow.grouped
                x: 14
                width: parent.width - 28
                topPadding: 8
                bottomPadding: 3
                text: hitRow.group
                font.family: TdxTheme.font(11).family
                font.pixelSize: 11
                font.bold: true
                font.letterSpacing: 0.44
                color: TdxRoles.pageSecondInk
                Accessible.role: Accessible.Heading
            }

            ShVeilButtonStyle {
                objectName: "hit-" + hitRow.index
                width: parent.width
                radius: 0
                veil: ShChromeLook.plainVeil()
                pressedVeil: null
                hover: 0.07
                press: 0.14
                disabledOpacity: 0.4
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.ListItem
                Accessible.name: hitRow.title + ", " + (hitRow.grouped ? hitRow.rightText : hitRow.sub)
                Accessible.selected: hitRow.selected
                onClicked: {
                    pop.pick()
                    ShChrome.runHit(hitRow.index)
                }

                contentItem: Item {
                    implicitHeight: hitRow.grouped ? 28 : 42
                    Rectangle {
                        anchors.fill: parent
                        color: hitRow.selected ? ShChromeLook.selectedRow() : "transparent"
                    }
                    Row {
                        x: 14
                        width: parent.width - 28
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Item {
                            width: 20
                            height: 20
                            anchors.verticalCenter: parent.verticalCenter
                            ShIcon {
                                anchors.centerIn: parent
                                code: hitRow.glyph
                                size: hitRow.grouped ? 12.5 : 14
                                color: hitRow.grouped ? TdxRoles.searchGroupedGlyph : TdxRoles.pageStrongInk
                            }
                        }
                        Column {
                            visible: !hitRow.grouped
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 30
                            spacing: 1
                            Text {
                                width: parent.width
                                text: hitRow.title
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: TdxTheme.font(13.5)
                                color: TdxRoles.pageInk
                            }
                            Text {
                                width: parent.width
                                text: hitRow.sub
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: TdxTheme.font(12)
                                color: TdxRoles.pageSecondInk
                            }
                        }
                        Item {
                            visible: hitRow.grouped
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 30
                            height: 20
                            Text {
                                anchors.left: parent.left
                                anchors.right: rightLabel.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                text: hitRow.title
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font: TdxTheme.font(13)
                                color: TdxRoles.pageInk
                            }
                            Text {
                                id: rightLabel
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: hitRow.rightText
                                maximumLineCount: 1
                                font: TdxTheme.font(11.5)
                                color: TdxRoles.pageSecondInk
                            }
                        }
                    }
                }
            }
        }
    }
}
