import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Services

// One row of the title bar's history menu: the place's icon, its label and how long ago it was
// visited. Choosing it (click, Space or Return) emits clicked().
T.AbstractButton {
    id: root

    required property var visit

    readonly property bool over: hovered
    readonly property string agoText: ShHistory.ago(visit.at)

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    leftPadding: 14
    rightPadding: 14
    topPadding: 0
    bottomPadding: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 36

    Accessible.role: Accessible.Button
    Accessible.name: ShHistory.spoken(visit, agoText)

    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Rectangle {
        color: ShHistory.rowFill(root.over)
    }

    contentItem: RowLayout {
        spacing: 10

        Item {
            Layout.preferredWidth: 20
            Layout.fillHeight: true
            Accessible.ignored: true

            ShIcon {
                anchors.centerIn: parent
                code: ShHistory.glyph(root.visit)
                size: 14
                color: ShHistory.iconInk(root.over)
            }
        }

        // Its own width, shrinking (and eliding) only when the row is too narrow, so the time
        // stays inside the menu; the spacer after it takes the rest.
        Text {
            Layout.fillWidth: true
            // Whole pixels: a layout that rounds a fractional width down would cut a short label.
            Layout.preferredWidth: Math.ceil(implicitWidth)
            Layout.maximumWidth: Math.ceil(implicitWidth)
            Layout.minimumWidth: 0
            text: root.visit.label
            elide: Text.ElideRight
            maximumLineCount: 1
            font: TdxTheme.font(13.5)
            color: ShHistory.labelInk(root.over)
            Accessible.ignored: true
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }

        Text {
            text: root.agoText
            maximumLineCount: 1
            font: TdxTheme.font(12)
            color: ShHistory.agoInk(root.over)
            Accessible.ignored: true
        }
    }
}
