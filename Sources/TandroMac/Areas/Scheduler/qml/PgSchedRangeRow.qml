import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages

// One span of hours: the start and end pickers on the 15-minute grid and its remove button.
Row {
    id: root
    required property var model
    required property int from
    required property int to
    required property bool bad
    signal picked(int from, int to)
    signal removed()

    spacing: 6
    PgCombo {
        objectName: "schedFrom"
        width: 120
        model: root.model.startLabels
        currentIndex: root.model.timeChoice(root.from, false)
        onActivated: i => root.picked(root.model.choiceMinutes(i, false), root.to)
    }
    PgText { anchors.verticalCenter: parent.verticalCenter; text: "\u2013"; size: 14; weight: 400; color: TdxRoles.pageMutedInk }
    PgCombo {
        objectName: "schedTo"
        width: 120
        model: root.model.endLabels
        currentIndex: root.model.timeChoice(root.to, true)
        onActivated: i => root.picked(root.from, root.model.choiceMinutes(i, true))
    }
    PgSchedIconButton { symbol: "xmark"; tip: qsTr("Remove this time range"); onClicked: root.removed() }
}
