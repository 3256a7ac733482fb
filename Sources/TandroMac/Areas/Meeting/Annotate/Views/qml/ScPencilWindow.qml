import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Meeting

// The floating pencil button over a shared screen: a tap opens annotation, a drag moves it to
// another corner, and while the pointer is over it two chevrons dock it to the next corner.
Window {
    id: win
    required property ScPencil pencil

    title: "Tandro - annotate"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    color: "transparent"
    x: pencil.origin.x
    y: pencil.origin.y
    width: 85
    height: 84
    visible: true
    Component.onCompleted: pencil.attachWindow(win)
    Component.onDestruction: pencil.detachWindow(win)

    HoverHandler {
        onHoveredChanged: win.pencil.setHover(hovered)
    }

    Rectangle {
        id: circle
        objectName: "pencilButton"
        x: win.pencil.circleAt.x
        y: win.pencil.circleAt.y
        width: 48
        height: 48
        radius: 24
        color: win.pencil.hot === 1 ? TdxRoles.pencilLive : TdxRoles.pencilFace
        border.color: TdxRoles.pencilEdge
        border.width: 1.5
        ShPathStroke {
            anchors.centerIn: parent
            width: 24
            height: 24
            canvas: Qt.size(24, 24)
            lineWidth: 1.5
            capStyle: Qt.RoundCap
            joinStyle: Qt.RoundJoin
            color: win.pencil.hot === 1 ? TdxRoles.pencilInk : TdxRoles.pencilLive
            data: "M4.6,15.07 L16.7,2.98 A3.06,3.06 0 0 1 21.02,7.3 L7.67,20.66 Q5.6,21.5 2.95,21.6 Q2.3,18.2 4.6,15.07 Z M13.52,6.16 L17.84,10.48"
        }
        HoverHandler {
            id: circleHover
            onHoveredChanged: win.pencil.setHot(1, hovered)
        }
        MouseArea {
            anchors.fill: parent
            onPressed: mouse => win.pencil.dragChanged(mapToGlobal(mouse.x, mouse.y))
            onPositionChanged: mouse => win.pencil.dragChanged(mapToGlobal(mouse.x, mouse.y))
            onReleased: win.pencil.dragEnded()
        }
        Accessible.role: Accessible.Button
        Accessible.name: "Annotate"
        ToolTip.text: "Drag to move"
        ToolTip.visible: circleHover.hovered && !win.pencil.dragging && Window.window !== null
        ToolTip.delay: 600
    }

    Repeater {
        model: [{ part: 2, at: win.pencil.hAt, glyph: win.pencil.hGlyph, tip: win.pencil.hTip },
                { part: 3, at: win.pencil.vAt, glyph: win.pencil.vGlyph, tip: win.pencil.vTip }]
        delegate: Rectangle {
            id: chevron
            required property var modelData
            objectName: "pencilChevron" + modelData.part
            visible: win.pencil.chevronsShown
            x: modelData.at.x
            y: modelData.at.y
            width: 24
            height: 24
            radius: 5
            color: win.pencil.hot === modelData.part ? TdxRoles.pencilHotPart : TdxRoles.pencilPart
            ShPathStroke {
                anchors.fill: parent
                canvas: Qt.size(24, 24)
                lineWidth: 1.4
                capStyle: Qt.RoundCap
                joinStyle: Qt.RoundJoin
                color: TdxRoles.pencilGlyph
                data: chevron.modelData.glyph
            }
            HoverHandler {
                id: chevronHover
                onHoveredChanged: win.pencil.setHot(chevron.modelData.part, hovered)
            }
            TapHandler {
                onTapped: chevron.modelData.part === 2 ? win.pencil.dockH() : win.pencil.dockV()
            }
            Accessible.role: Accessible.Button
            Accessible.name: modelData.tip
            ToolTip.text: modelData.tip
            ToolTip.visible: chevronHover.hovered && Window.window !== null
            ToolTip.delay: 600
        }
    }
}
