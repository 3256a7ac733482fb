import QtQuick
import Tandro.ShellKit
import Tandro.Pages

// A start or end time on the 15-minute grid. A stored time off the grid shows its nearest
// choice and stays as it is until another is picked.
PgCombo {
    id: root
    required property var sched
    required property bool end
    required property int minutes
    signal pick(int minutes)

    width: 108
    height: 32
    // Switched off, the times stay readable: greyed, not faded.
    opacity: 1
    textInk: enabled ? ink : TdxRoles.pageHintInk
    model: end ? sched.endLabels : sched.startLabels
    currentIndex: sched.timeChoice(minutes, end)
    onActivated: i => root.pick(root.sched.choiceMinutes(i, root.end))
}
