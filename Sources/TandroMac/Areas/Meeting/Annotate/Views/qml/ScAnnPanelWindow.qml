import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting
import Tandro.Meeting.Views

// The annotation toolbar's open panel beside the bar: pens, widths and shapes; stamps; the
// spotlight; colours and font; and the cards for clearing, saving, more and who annotates.
// Choosing a tool closes it; a style change leaves it open.
Window {
    id: win
    required property ScAnnotator annotator
    readonly property string panel: annotator.panel

    objectName: "annotatePanel"
    title: "Tandro - annotate panel"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: TdxRoles.mtAnnPanel
    width: body.implicitWidth
    height: body.implicitHeight
    x: annotator.panelAlignRight ? annotator.panelAt.x - width : annotator.panelAt.x
    y: annotator.panelAt.y
    visible: true

    function choose(tool) {
        annotator.selectTool(tool)
        annotator.closePanel()
    }

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: ScAnnotateBarLook.border
        border.width: 1
        radius: 2
    }

    Loader {
        id: body
        sourceComponent: win.panel === "ann.draw" ? drawPanel
                       : win.panel === "ann.stamp" ? stampPanel
                       : win.panel === "ann.spot" ? spotPanel
                       : win.panel === "ann.format" ? formatPanel
                       : win.panel === "ann.saved" ? savedCard : menuCard
    }

    Component {
        id: drawPanel
        Column {
            topPadding: 10; leftPadding: 10; bottomPadding: 10; rightPadding: 12
            ScAnnHeader { title: "Draw" }
            Row {
                spacing: 4
                Repeater {
                    model: ScAnnotateBarLook.pens
                    // The model's name sets the chip's own.
                    delegate: ScAnnChip {
                        id: c
                        required property int tool
                        on: win.annotator.tool === c.tool
                        onClicked: win.choose(c.tool)
                        ScIcon { anchors.centerIn: parent; width: 20; height: 20; layers: ScAnnotateBarLook.toolIcon(c.tool) }
                    }
                }
            }
            ScAnnHeader { title: "Line width"; gap: 10 }
            Row {
                spacing: 4
                Repeater {
                    model: ScAnnotateBarLook.widths
                    delegate: ScAnnChip {
                        id: c
                        required property real lineWidth
                        required property real sample
                        on: win.annotator.lineWidth === c.lineWidth
                        onClicked: win.annotator.setStyle(2, win.annotator.strokeColor, c.lineWidth,
                                                          win.annotator.fontSize, win.annotator.bold, win.annotator.italic)
                        ScIcon { anchors.centerIn: parent; width: 20; height: 20; layers: ScAnnotateBarLook.widthIcon(c.sample) }
                    }
                }
            }
            ScAnnHeader { title: "Shape"; gap: 10 }
            Grid {
                columns: 4
                rowSpacing: 8
                columnSpacing: 4
                Repeater {
                    model: ScAnnotateBarLook.shapes
                    delegate: ScAnnChip {
                        id: c
                        required property int tool
                        on: win.annotator.tool === c.tool
                        onClicked: win.choose(c.tool)
                        ScIcon { anchors.centerIn: parent; width: 20; height: 20; layers: ScAnnotateBarLook.toolIcon(c.tool) }
                    }
                }
            }
        }
    }

    Component {
        id: stampPanel
        Column {
            padding: 5
            spacing: 6
            Repeater {
                model: ScAnnotateBarLook.stamps
                delegate: ScAnnChip {
                    id: c
                    required property string key
                    required property var icon
                    required property string text
                    on: win.annotator.stamp === c.key && win.annotator.tool === 12
                    onClicked: {
                        win.annotator.setStamp(c.key)
                        win.choose(12)
                    }
                    ScIcon { visible: c.text === ""; anchors.centerIn: parent; width: 20; height: 20; layers: c.icon }
                    Text {
                        visible: c.text !== ""
                        anchors.centerIn: parent
                        text: c.text
                        color: TdxRoles.mtBright
                        font: TdxTheme.font(20, Font.DemiBold)
                    }
                }
            }
        }
    }

    Component {
        id: spotPanel
        Column {
            padding: 5
            spacing: 6
            ScAnnChip {
                name: "Spotlight"
                on: win.annotator.tool === 13
                onClicked: win.choose(13)
                ScIcon { anchors.centerIn: parent; width: 20; height: 20; layers: ScAnnotateBarLook.icon("spotPanel") }
            }
            ScAnnChip {
                name: "Arrow"
                on: win.annotator.tool === 16
                onClicked: win.choose(16)
                ScIcon { anchors.centerIn: parent; width: 20; height: 20; layers: ScAnnotateBarLook.icon("stampArrow") }
            }
        }
    }

    Component {
        id: formatPanel
        Column {
            topPadding: 8; leftPadding: 4; bottomPadding: 8; rightPadding: 4
            Grid {
                leftPadding: 4; rightPadding: 4
                columns: 5
                rowSpacing: 8
                columnSpacing: 4
                Repeater {
                    model: ScAnnotateBarLook.swatches
                    delegate: Item {
                        id: swatch
                        required property color color
                        required property string name
                        objectName: "annSwatch:" + name
                        width: 30
                        height: 30
                        Rectangle {
                            anchors.fill: parent
                            radius: 6
                            visible: Qt.colorEqual(swatch.color, win.annotator.strokeColor)
                            color: ScAnnotateBarLook.highlight
                        }
                        Rectangle {
                            anchors.centerIn: parent
                            width: 21
                            height: 21
                            radius: 10.5
                            color: swatch.color
                            border.color: TdxRoles.mtRingFaint
                            border.width: 1
                        }
                        TapHandler {
                            onTapped: win.annotator.setStyle(5, swatch.color, win.annotator.lineWidth,
                                                             win.annotator.fontSize, win.annotator.bold, win.annotator.italic)
                        }
                        Accessible.role: Accessible.Button
                        Accessible.name: swatch.name
                        ToolTip.text: swatch.name
                        ToolTip.visible: swatchHover.hovered && Window.window !== null
                        ToolTip.delay: 600
                        HoverHandler { id: swatchHover }
                    }
                }
            }
            Column {
                visible: ScAnnotateBarLook.fontRows(win.annotator.tool, win.annotator.selectionKind)
                leftPadding: 4
                ScAnnHeader { title: "Font"; gap: 10 }
                Row {
                    spacing: 4
                    ScAnnChip {
                        name: "Bold"
                        on: win.annotator.bold
                        onClicked: win.annotator.setStyle(32, win.annotator.strokeColor, win.annotator.lineWidth,
                                                          win.annotator.fontSize, !win.annotator.bold, win.annotator.italic)
                        Text { anchors.centerIn: parent; text: "B"; color: TdxRoles.mtBright; font: TdxTheme.font(15, Font.Bold) }
                    }
                    ScAnnChip {
                        name: "Italic"
                        on: win.annotator.italic
                        onClicked: win.annotator.setStyle(64, win.annotator.strokeColor, win.annotator.lineWidth,
                                                          win.annotator.fontSize, win.annotator.bold, !win.annotator.italic)
                        Text { anchors.centerIn: parent; text: "I"; color: TdxRoles.mtBright; font.italic: true; font.pixelSize: 15 }
                    }
                }
                ScAnnHeader { title: "Font size"; gap: 10 }
                Row {
                    spacing: 4
                    Repeater {
                        model: ScAnnotateBarLook.fontSizes
                        delegate: ScAnnChip {
                        id: c
                            required property int modelData
                            name: "Font size " + modelData
                            on: win.annotator.fontSize === modelData
                            onClicked: win.annotator.setStyle(16, win.annotator.strokeColor, win.annotator.lineWidth,
                                                              modelData, win.annotator.bold, win.annotator.italic)
                            Text { anchors.centerIn: parent; text: c.modelData; color: TdxRoles.mtBright; font: TdxTheme.font(12, Font.Normal) }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: menuCard
        Column {
            topPadding: 4
            bottomPadding: 4
            Repeater {
                model: win.panel === "ann.clear" ? [{ label: "Clear all drawings", scope: 0 },
                                                    { label: "Clear my drawings", scope: 1 },
                                                    { label: "Clear viewers' drawings", scope: 2 }]
                     : win.panel === "ann.save" ? [{ label: "Save as PNG", pdf: false }, { label: "Save as PDF", pdf: true }]
                     : win.panel === "ann.more" ? [{ label: "Dock toolbar", checked: win.annotator.vertical },
                                                   { label: "Hide floating annotation button", checked: win.annotator.hidePencil }]
                     : [{ label: "Show names of annotators", checked: win.annotator.names },
                        { label: "Let participants annotate", checked: win.annotator.allowViewers }]
                delegate: ScAnnMenuRow {
                    required property var modelData
                    required property int index
                    label: modelData.label
                    checked: modelData.checked === true
                    rowWidth: win.panel === "ann.clear" ? 230 : win.panel === "ann.save" ? 200 : 260
                    onChosen: {
                        const owner = win.panel
                        const row = modelData
                        win.annotator.closePanel()
                        if (owner === "ann.clear") win.annotator.clearScope(row.scope)
                        else if (owner === "ann.save") win.annotator.save(row.pdf)
                        else if (owner === "ann.more" && index === 0) win.annotator.toggleDock()
                        else if (owner === "ann.more") win.annotator.setHidePencil(!win.annotator.hidePencil)
                        else if (index === 0) win.annotator.setNames(!win.annotator.names)
                        else win.annotator.setViewersMayAnnotate(!win.annotator.allowViewers)
                    }
                }
            }
        }
    }

    Component {
        id: savedCard
        Column {
            topPadding: 10; bottomPadding: 10; leftPadding: 12; rightPadding: 12
            spacing: 8
            Text {
                width: 230
                wrapMode: Text.WrapAnywhere
                text: win.annotator.savedNote
                color: TdxRoles.mtMenuInk
                font: TdxTheme.font(13, Font.Normal)
            }
            Rectangle {
                objectName: "annOpenSaved"
                visible: win.annotator.savedPath !== ""
                width: openLabel.implicitWidth + 24
                height: openLabel.implicitHeight + 8
                radius: 8
                color: ScAnnotateBarLook.highlight
                Text {
                    id: openLabel
                    anchors.centerIn: parent
                    text: "Open"
                    color: TdxRoles.mtBright
                    font: TdxTheme.font(13, Font.DemiBold)
                }
                TapHandler {
                    onTapped: {
                        win.annotator.closePanel()
                        win.annotator.openSaved()
                    }
                }
                Accessible.role: Accessible.Button
                Accessible.name: "Open"
            }
        }
    }
}
