import QtQuick
import QtQuick.Shapes
import Tandro.ShellKit

// The empty day's drawing: a parasol over a striped mat, with its shadow.
Item {
    id: root

    readonly property bool dark: ShThemeState.dark
    readonly property real s: width / 64
    readonly property color muted: TdxRoles.homeMutedInk
    readonly property color divider: TdxRoles.homeDivider
    readonly property color pill: TdxRoles.homeCard

    Accessible.ignored: true

    Rectangle {
        x: 14 * root.s
        y: 52 * root.s
        width: 40 * root.s
        height: 7 * root.s
        radius: height / 2
        color: root.divider
        opacity: 0.75
    }
    ShPathShape {
        anchors.fill: parent
        canvas: Qt.size(64, 64)
        data: "M24,57.5 L48,50.5 L50.5,52 L27,58.5 Z"
        color: root.muted
        opacity: 0.32
    }
    Shape {
        width: 64
        height: 64
        antialiasing: true
        transform: Scale { xScale: root.s; yScale: root.s }
        ShapePath {
            strokeColor: root.pill
            strokeWidth: 0.7
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            PathSvg { path: "M31,55.6 L32.6,56.9 M36,54.1 L37.6,55.5 M41,52.6 L42.6,54.1" }
        }
        ShapePath {
            strokeColor: TdxTheme.artLine
            strokeWidth: 1.6
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathSvg { path: "M30.5,19 L37,55" }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: TdxTheme.artLilacLight
            PathSvg { path: "M7,26.5 C10.5,13.5 25.5,6.5 39,9 C48.5,10.8 55,16.5 57,22.5 Z" }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: TdxTheme.artLilacDeep
            PathSvg { path: "M22,24.2 C23.5,15 30,9.6 39,9 C34.5,12.5 32.5,18 32.6,22.9 Z" }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: TdxTheme.artLilacPale
            PathSvg { path: "M7,26.5 L14.6,25.4 C15.4,18.5 20,12.5 26.5,9.6 C17,12 9.4,18.4 7,26.5 Z" }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: TdxTheme.artLilac
            PathSvg { path: "M32.6,22.9 L44.8,21.4 C44.4,16.5 42.2,12 39,9 C40.4,13 41,17.8 40.6,22 Z" }
        }
        ShapePath {
            strokeColor: TdxTheme.artLilacEdge
            strokeWidth: 0.9
            fillColor: "transparent"
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: "M7,26.5 L14.6,25.4 L22,24.2 L32.6,22.9 L44.8,21.4 L57,22.5" }
        }
    }
}
