import QtQuick
import Tandro.ShellKit
import Tandro.Home
import Tandro.Chrome

// One page of the signed-in window: its view from the page table, or the note that this
// version does not have it.
Item {
    id: root

    required property int page

    readonly property url view: ShPageTable.pageView(page)

    Loader {
        anchors.fill: parent
        active: root.view.toString().length > 0
        source: root.view
    }
    Loader {
        anchors.fill: parent
        active: root.view.toString().length === 0
        sourceComponent: ShNotAvailable {
            title: ShHomeModel.pageLabel(root.page)
        }
    }
}
