import QtQuick
import Tandro.Home
import Tandro.Chrome

// Every page opened since sign-in, one layer each, kept alive; only the current one shows,
// takes input and is seen by the screen reader. A switch builds nothing.
Item {
    id: root

    Repeater {
        model: ShHomeModel.openedPages

        ShPageView {
            required property int modelData
            readonly property bool current: modelData === ShHomeModel.page

            objectName: "page-" + modelData
            anchors.fill: parent
            page: modelData
            // Hidden, not only clear: a clear page's controls are still shown to a screen reader.
            visible: current
            enabled: current
            Accessible.ignored: !current
        }
    }
}
