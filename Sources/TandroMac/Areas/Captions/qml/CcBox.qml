import QtQuick
import QtQuick.Controls
import Tandro.Captions
import Tandro.ShellKit

// The caption card: a header with the live dot, the title and four controls, then the caption
// text by speaker, or the status note when there is none. Draws the controller's state only.
Item {
    id: box
    required property var ctl
    property bool popped: false
    // Read afresh on every settings change.
    readonly property int stamp: ctl ? ctl.styleStamp : 0
    readonly property color fg: { void stamp; return CcStyle.textColor(); }
    readonly property color bg: { void stamp; return CcStyle.backColor(); }
    readonly property color accent: { void stamp; return CcStyle.accent(); }
    readonly property int size: { void stamp; return CcStyle.textSize(); }
    readonly property bool quiet: !ctl || ctl.blocks.count === 0
    signal menuWanted(int which, Item from)

    function tint(c, a) { return TdxTheme.alpha(c, a / 255); }

    implicitHeight: content.implicitHeight + 16
    // The height that shows the status note whole, popped out; 0 without a note.
    readonly property real noteNeed: note.visible ? noteWhole.implicitHeight + 44 : 0

    Rectangle {
        id: card
        anchors.fill: parent
        radius: 14
        color: box.tint(box.bg, 230)
        border.width: 1
        border.color: box.tint(box.fg, 36)
    }
    CcGlowRing { anchors.fill: parent; anchors.margins: -2; radius: 16 }

    Column {
        id: content
        x: 16; y: 8
        width: parent.width - 24
        Row {
            id: header
            objectName: "ccHeader"
            height: 28
            width: parent.width
            spacing: 8
            Rectangle {
                objectName: "ccDot"
                visible: box.ctl && box.ctl.dotVisible
                width: 7; height: 7; radius: 3.5
                anchors.verticalCenter: parent.verticalCenter
                color: box.accent
                SequentialAnimation on opacity {
                    running: box.quiet && box.visible
                    loops: Animation.Infinite
                    NumberAnimation { from: 1; to: 0.3; duration: 900 }
                    NumberAnimation { from: 0.3; to: 1; duration: 900 }
                }
            }
            Text {
                objectName: "ccTitle"
                text: box.ctl ? box.ctl.headNote : ""
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: box.tint(box.fg, 184)
                elide: Text.ElideRight
                width: Math.max(0, header.width - chips.width - 30)
                anchors.verticalCenter: parent.verticalCenter
            }
            Row {
                id: chips
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                CcChip {
                    objectName: "ccSpeak"
                    label: "I speak"
                    value: { void box.stamp; return CcStyle.speakShort(); }
                    tip: "I speak: the language of your voice"
                    fg: box.fg
                    onClicked: if (box.ctl && box.ctl.inClass) box.menuWanted(1, this)
                }
                CcChip {
                    objectName: "ccRead"
                    label: "Read in"
                    value: {
                        const c = box.ctl;
                        const i = c && c.readLanguage > 0 && c.translationAllowed() ? c.readLanguage : 0;
                        return CcStyle.readNames()[i];
                    }
                    tip: "Read captions in another language"
                    fg: box.fg
                    onClicked: if (box.ctl && box.ctl.inClass) box.menuWanted(2, this)
                }
                CcIconChip {
                    objectName: "ccOptions"
                    glyph: "\u2699"
                    glyphSize: 12
                    tip: "Caption options"
                    fg: box.fg
                    onClicked: if (box.ctl && box.ctl.inClass) box.menuWanted(0, this)
                }
                CcIconChip {
                    objectName: "ccHide"
                    glyph: "\u2715"
                    glyphSize: 10
                    tip: "Hide captions"
                    fg: box.fg
                    onClicked: if (box.ctl) box.ctl.isOn = false
                }
            }
        }
        Item {
            id: linesArea
            objectName: "ccLines"
            visible: !box.quiet
            width: parent.width
            readonly property int row: Math.round(1.42 * box.size)
            // Docked: up to three rows; popped out: all the card gives. The newest text stays in view.
            height: !visible ? 0 : box.popped ? Math.max(0, box.height - 44)
                                              : Math.min(lines.implicitHeight, 3 * row) + 10
            clip: true
            Column {
                id: lines
                x: 2
                width: parent.width - 14
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 4
                spacing: 4
                opacity: box.ctl ? box.ctl.fade : 1
                Repeater {
                    model: box.ctl ? box.ctl.blocks : null
                    delegate: Text {
                        required property string who
                        required property string line
                        required property bool rightToLeft
                        required property bool newest
                        objectName: "ccBlock"
                        width: lines.width
                        wrapMode: Text.Wrap
                        textFormat: Text.StyledText
                        horizontalAlignment: rightToLeft ? Text.AlignRight : Text.AlignLeft
                        opacity: newest && box.ctl ? box.ctl.newestOpacity : 1
                        font.pixelSize: { void box.stamp; return CcStyle.bodySize(line); }
                        font.family: { void box.stamp; return CcStyle.familyFor(line) || CcStyle.themeFamily(); }
                        font.weight: Font.DemiBold
                        // Rows of the script's own height, as the box's three-row limit counts them.
                        lineHeightMode: Text.FixedHeight
                        lineHeight: { void box.stamp; return CcStyle.rowHeight(line); }
                        color: box.fg
                        // The speaker's name runs into the text, in the accent colour.
                        text: "<b><font color=\"" + box.accent + "\">" + CcStyle.escaped(who)
                              + "</font></b>\u2002\u2002" + CcStyle.escaped(line)
                    }
                }
            }
        }
        Text {
            id: note
            objectName: "ccNote"
            visible: box.quiet && box.ctl && box.ctl.statusText.length > 0
            text: box.ctl ? box.ctl.statusText : ""
            width: parent.width - 14
            x: 2
            topPadding: 6
            bottomPadding: 4
            // Popped out, the card's height is the user's: a longer note ends in an ellipsis
            // inside it instead of running out below.
            height: box.popped ? Math.max(0, box.height - 44) : implicitHeight
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            readonly property int px: Math.max(Math.round(box.size * 0.74), 13)
            font.pixelSize: px
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.round(px * 1.42)
            color: box.tint(box.fg, 184)
            Text {
                id: noteWhole
                visible: false
                width: note.width
                text: note.text
                topPadding: note.topPadding
                bottomPadding: note.bottomPadding
                wrapMode: Text.Wrap
                font.pixelSize: note.px
                lineHeightMode: Text.FixedHeight
                lineHeight: note.lineHeight
            }
        }
    }
}
