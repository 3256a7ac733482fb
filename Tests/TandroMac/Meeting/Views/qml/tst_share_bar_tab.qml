import QtQuick
import QtTest
import Tandro.Meeting.Views

// The share bar's tab while someone controls the screen: who is named, a long name shortened
// inside a tab that stops growing, and Stop asking the presenter's side to end the control.
Item {
    id: top
    width: 800
    height: 100

    Component {
        id: hostComponent
        QtObject {
            property string controllerName
            property var stops: []
            function stopByPresenter(reason) { stops.push(reason) }
        }
    }

    Component {
        id: tabComponent
        RmControlTab {}
    }

    TestCase {
        name: "ShareBarControlTab"
        when: windowShown

        function init() {
            failOnWarning(/./)
        }

        function makeTab(name) {
            const host = createTemporaryObject(hostComponent, top, { controllerName: name })
            const tab = createTemporaryObject(tabComponent, top, { host: host })
            verify(tab)
            waitForRendering(tab)
            return tab
        }

        function test_name_data() {
            return [
                { tag: "short", name: "Ana", cut: false, widest: false },
                { tag: "long", name: "Maximiliana Alexandra Konstantinopoulou-Vanderbilt of the Evening Class", cut: true, widest: true },
            ]
        }

        function test_name(data) {
            const tab = makeTab(data.name)
            const text = findChild(tab, "remoteTabText")
            verify(text && text.visible)
            compare(text.text, data.name + " is controlling your screen")
            compare(text.truncated, data.cut)
            compare(text.elide, Text.ElideMiddle)
            // The tab grows with the sentence up to a limit, then the name is shortened.
            verify(tab.nameWidth >= 265 && tab.nameWidth <= 400)
            compare(tab.nameWidth === 400, data.widest)
            const stop = findChild(tab, "stopRemote")
            compare(stop.x, tab.nameWidth, "Stop is not beside the name")
        }

        function test_stop() {
            const tab = makeTab("Ana")
            mouseClick(findChild(tab, "stopRemote"))
            compare(tab.host.stops.length, 1)
        }
    }
}
