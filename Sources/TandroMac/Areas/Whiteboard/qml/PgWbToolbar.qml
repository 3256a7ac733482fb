import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Whiteboard

// The editor's tool strip: eight tools and More; a second click on a tool with options, or a
// click on More, opens that tool's options beside it.
Rectangle {
    id: root
    required property PgWbEditor editor
    property int optsFor: -1
    readonly property pgWbToolState tools: editor.toolState
    readonly property var tips: ["Select (V)", "Hand (H)", "Sticky notes (N)", "Pen (P)", "Highlighter",
                                 "Eraser (E)", "Shapes", "Connector", "More"]

    implicitWidth: 56
    implicitHeight: column.implicitHeight + 14
    radius: 14
    color: TdxRoles.panelFill
    border.color: TdxRoles.toolbarLine

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: 7
        spacing: 4
        Repeater {
            model: 9
            delegate: Column {
                id: slotColumn
                required property int index
                readonly property bool current: root.tools.tool === index || (index === 8 && root.tools.tool === 8)
                readonly property bool usable: !root.tools.readOnly || index <= 1
                spacing: 0
                Rectangle {
                    visible: slotColumn.index === 2 || slotColumn.index === 8
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 32
                    height: 5
                    color: "transparent"
                    Rectangle { anchors.centerIn: parent; width: 32; height: 1; color: TdxRoles.toolbarLine }
                }
                AbstractButton {
                    id: button
                    objectName: "wbTool:" + root.tips[slotColumn.index].replace(/ \(.\)$/, "")
                    width: 40
                    height: 40
                    enabled: slotColumn.usable
                    opacity: enabled ? 1 : 0.4
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: root.tips[slotColumn.index]
                    Accessible.checked: slotColumn.current
                    ToolTip.visible: hovered && Window.window !== null
                    ToolTip.text: root.tips[slotColumn.index]
                    ToolTip.delay: 600
                    background: Rectangle {
                        radius: 8
                        color: slotColumn.current ? TdxRoles.wbToolChosen
                             : button.hovered ? TdxRoles.wbChromeHover : "transparent"
                    }
                    contentItem: PgWbToolIcon {
                        slot: slotColumn.index
                        ink: slotColumn.current ? TdxRoles.pageAccent : TdxRoles.wbToolInk
                        pen: root.tools.color
                        hl: root.tools.hlColor
                        paper: root.tools.stickyColor
                    }
                    onClicked: {
                        const s = slotColumn.index;
                        if (s === 8 || ([2, 3, 4, 6].includes(s) && root.tools.tool === s && !root.tools.readOnly))
                            root.optsFor = s;
                        else
                            root.editor.setTool(s);
                    }
                    Connections {
                        target: root
                        function onOptsForChanged() {
                            if (root.optsFor === slotColumn.index)
                                options.open();
                            else
                                options.close();
                        }
                    }
                    PgWbPopup {
                        id: options
                        objectName: "wbToolOptions:" + slotColumn.index
                        side: ShPopupFit.After
                        gap: 8
                        onClosed: if (root.optsFor === slotColumn.index) root.optsFor = -1
                        PgWbToolOptions {
                            slot: slotColumn.index
                            editor: root.editor
                            onDone: root.optsFor = -1
                        }
                    }
                }
            }
        }
    }
}
