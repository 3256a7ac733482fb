import QtQuick
import Tandro.ShellKit
import Tandro.Chrome

// One button of a rail: icon over label on a 72 x 56 face, filled while selected, with the
// "New" and count badges, the marker bar and the drop border.
ShVeilButton {
    id: root

    required property int glyph
    required property string label
    required property bool selected
    required property color ink
    required property color selectedFill
    // a colour, or null for the ink
    property var selectedInk: null
    property bool bold: false
    property bool badgeNew: false
    property bool marker: false
    property bool hot: false
    property string count: ""
    // Why the item cannot act; empty when it can.
    property string why: ""

    // Runs on a click or Return while the item can act.
    signal activated

    readonly property bool usable: why.length === 0
    readonly property color inkNow: selected && selectedInk !== null ? selectedInk : ink

    radius: TdxTheme.railItemRadius
    veil: ShChromeLook.color(ShChromeLook.RailHoverVeil)
    pressedVeil: ShChromeLook.color(ShChromeLook.RailPressedVeil)
    hover: usable ? 1 : 0
    press: usable ? 1 : 0
    disabledOpacity: 0.4
    opacity: usable ? 1 : 0.4
    focusPolicy: Qt.TabFocus
    implicitWidth: TdxTheme.railItemWidth
    implicitHeight: TdxTheme.railItemHeight

    Accessible.role: Accessible.Button
    Accessible.name: count.length > 0 ? label + ", " + count + " unread" : label
    Accessible.selected: selected
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    onClicked: if (usable) activated()

    ShTip {
        text: root.why.length > 0 ? root.label + ": " + root.why : root.label
        shown: root.hovered && Window.window !== null
        beside: true
    }

    contentItem: Item {
        implicitWidth: TdxTheme.railItemWidth
        implicitHeight: TdxTheme.railItemHeight

        ShRoundFill {
            anchors.fill: parent
            radius: root.radius
            color: root.selected ? root.selectedFill : "transparent"
        }

        Column {
            anchors.centerIn: parent
            spacing: 5

            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: icon.implicitWidth
                height: icon.implicitHeight
                ShIcon {
                    id: icon
                    code: root.glyph
                    size: 16.5
                    color: root.inkNow
                }
                // The badges are built only while shown: every rail item has both, and their
                // texts' small sizes would each load a font of their own for the first frame.
                Loader {
                    active: root.badgeNew
                    x: 12
                    y: -9
                    sourceComponent: Item {
                        width: 29
                        height: 16
                        ShRoundFill {
                            anchors.fill: parent
                            radius: 8
                            color: ShChromeLook.fixed(ShChromeLook.NewFill)
                            edge: ShChromeLook.fixed(ShChromeLook.NewEdge)
                            edgeWidth: 1
                        }
                        Text {
                            anchors.centerIn: parent
                            text: qsTr("New")
                            font: TdxTheme.font(10)
                            color: ShChromeLook.fixed(ShChromeLook.NewText)
                        }
                    }
                }
                Loader {
                    active: root.count.length > 0
                    x: 10
                    y: -7
                    sourceComponent: Item {
                        objectName: "countBadge"
                        width: Math.max(16, countText.implicitWidth + 8)
                        height: 16
                        ShRoundFill {
                            anchors.fill: parent
                            radius: 8
                            color: ShChromeLook.fixed(ShChromeLook.CountFill)
                        }
                        Text {
                            id: countText
                            anchors.centerIn: parent
                            text: root.count
                            font: TdxTheme.font(10, Font.Bold)
                            color: "white"
                        }
                    }
                }
            }

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                // The whole face's width: a label shrinks only when it would not fit the face.
                width: Math.min(implicitWidth, TdxTheme.railItemWidth)
                horizontalAlignment: Text.AlignHCenter
                text: root.label
                font: TdxTheme.font(11.5, root.bold ? Font.Bold : Font.Normal)
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: 7
                elide: Text.ElideRight
                maximumLineCount: 1
                color: root.inkNow
            }
        }

        ShRoundFill {
            visible: root.marker
            x: -6
            anchors.verticalCenter: parent.verticalCenter
            width: 4
            height: 22
            radius: 2
            gradient: TdxTheme.BrandGradPrimaryV
        }

        ShRoundFill {
            anchors.fill: parent
            radius: root.radius
            color: "transparent"
            edge: root.hot ? ShChromeLook.fixed(ShChromeLook.DropBorder) : "transparent"
            edgeWidth: 2
        }
    }
}
