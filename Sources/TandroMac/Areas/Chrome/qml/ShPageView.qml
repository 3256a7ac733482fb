import QtQuick
import Tandro.ShellKit
import Tandro.Home
import Tandro.Chrome
import Tandro.Watch

// One page of the signed-in window: its view from the page table, or the note that this
// version does not have it.
Item {
    id: root

    required property int page

    readonly property url view: ShPageTable.pageView(page)

    // The Home page also shows the meeting running on another device of this account.
    Loader {
        id: pageLoader
        anchors.fill: parent
        active: root.view.toString().length > 0
        function load() {
            if (active)
                setSource(root.view, root.page === 0 ? { seat: ShSwitchCenter, getStarted: getStartedCard } : {})
        }
        Component.onCompleted: load()
        onActiveChanged: load()
    }
    onViewChanged: pageLoader.load()
    Component {
        id: getStartedCard
        ShGetStartedCard {}
    }
    Loader {
        anchors.fill: parent
        active: root.view.toString().length === 0
        sourceComponent: ShNotAvailable {
            title: ShHomeModel.pageLabel(root.page)
        }
    }
}
