import QtQuick
import Tandro.ShellKit
import Tandro.Settings

// The search field over the page buttons; typing narrows the list, Return shows the first.
Item {
    id: root

    // A new window opens with the keyboard in its search field, the first control.
    // (A view rebuilt at once may have gone by then.)
    Component.onCompleted: Qt.callLater(() => {
        if (input)
            input.forceActiveFocus(Qt.TabFocusReason)
    })

    Column {
        x: 16
        y: 16
        spacing: 0

        Rectangle {
            id: field
            width: 198
            height: 32
            radius: 12
            color: TdxRoles.panelFill
            border.width: 1
            border.color: input.activeFocus ? TdxRoles.pageAccent : TdxRoles.controlEdge

            ShSymbol {
                x: 11
                anchors.verticalCenter: parent.verticalCenter
                name: "magnifyingglass"
                size: 13
                color: TdxRoles.pageHintInk
            }
            TextInput {
                id: input
                objectName: "settingsSearch"
                x: 32
                width: parent.width - 40
                anchors.verticalCenter: parent.verticalCenter
                font.pixelSize: 14
                color: TdxRoles.pageInk
                clip: true
                activeFocusOnTab: true
                text: StNavModel.search
                onTextEdited: StNavModel.search = text
                onAccepted: StNavModel.submitSearch()
                Accessible.name: "Search settings"
                Keys.onEscapePressed: event => {
                    event.accepted = true
                    StWindowController.escape()
                }

                StText {
                    visible: input.text === ""
                    text: "Search"
                    color: TdxRoles.pageHintInk
                }
            }
        }
        StText {
            objectName: "noResults"
            visible: StNavModel.noResults
            leftPadding: 8
            topPadding: 14
            text: "No results"
            size: 13
            color: TdxRoles.pageHintInk
            wrap: true
        }
        Item { width: 1; height: 17 }
        Repeater {
            model: StNavModel.listed
            delegate: StNavButton {
                required property int modelData
                index: modelData
                selected: modelData === StNavModel.page
                onActivated: StNavModel.show(modelData)
            }
        }
    }
}
