import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Pages
import Tandro.Tasks

// The Tasks page: the views column, the home overview or the list, and the open task's pane,
// with the store's toast over them.
Rectangle {
    id: root
    objectName: "tasksPage"
    property var store: PgTasks
    readonly property bool haveData: pageModel.haveData

    color: TdxRoles.panelFill
    Component.onCompleted: store.appear()

    PgTaskPage {
        id: pageModel
        store: PgTasks
        pal: PgPalCore
    }
    ShAlert {
        id: rowQuestion
        objectName: "taskRowQuestion"
    }
    Connections {
        target: pageModel
        function onDeleteAsked(id, title) {
            rowQuestion.ask(qsTr("Delete forever?"), pageModel.deleteWords(title, true),
                            [qsTr("Delete forever"), qsTr("Cancel")], (index) => {
                                if (index === 0)
                                    root.store.deleteForever(id);
                            });
        }
    }
    Connections {
        target: root.store
        function onFocusSearchChanged() { search.forceActiveFocus() }
    }

    Row {
        anchors.fill: parent
        PgTaskNav {
            height: parent.height
            store: root.store
            page: pageModel
        }
        Column {
            width: parent.width - 72 - (detail.active ? detail.width : 0)
            height: parent.height
            Row {
                visible: root.store.searchOpen || root.store.query.length > 0
                topPadding: 16
                bottomPadding: 4
                leftPadding: 32
                spacing: 6
                Rectangle {
                    width: 420
                    height: 36
                    radius: 10
                    color: TdxRoles.taskFieldFill
                    border.color: TdxRoles.taskEdge
                    border.width: 1
                    ShSymbol {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        name: "magnifyingglass"
                        size: 14
                        color: TdxRoles.taskMutedInk
                    }
                    TextField {
                        id: search
                        objectName: "taskSearchField"
                        anchors.fill: parent
                        anchors.leftMargin: 34
                        anchors.rightMargin: 10
                        background: null
                        placeholderText: qsTr("Search tasks")
                        placeholderTextColor: TdxRoles.taskPlaceholderInk
                        color: TdxRoles.pageInk
                        font: PgLook.font(14, 400)
                        text: root.store.query
                        onTextEdited: root.store.query = text
                    }
                }
                PgTaskSymButton {
                    // Beside the field's middle, below the row's top padding.
                    y: 2
                    symbol: "xmark"
                    symbolSize: 12
                    ink: TdxRoles.taskMutedInk
                    tip: qsTr("Close search (Esc)")
                    onClicked: { root.store.searchOpen = false; root.store.query = "" }
                }
            }
            // A failed load: its sentence, "Try again" and a cross that only hides it.
            Item {
                visible: root.store.error.length > 0
                width: parent.width
                height: visible ? errorBar.height + 12 : 0
                Rectangle {
                    id: errorBar
                    objectName: "taskErrorBar"
                    x: 32
                    y: 12
                    width: parent.width - 64
                    height: Math.max(48, errorRow.implicitHeight + 16)
                    radius: 4
                    color: TdxRoles.taskErrorFill
                    Row {
                        id: errorRow
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        width: parent.width - 24
                        spacing: 10
                        ShSymbol {
                            id: errorSym
                            anchors.verticalCenter: parent.verticalCenter
                            name: "xmark.circle.fill"
                            size: 16
                            color: TdxRoles.formErrorInk
                        }
                        PgText {
                            id: errorTitle
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Tasks could not be loaded")
                            size: 14
                            weight: 600
                            color: TdxRoles.pageInk
                        }
                        Text {
                            objectName: "taskErrorText"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, errorRow.width - errorSym.width - errorTitle.width - retry.width
                                            - dismiss.width - 4 * errorRow.spacing)
                            wrapMode: Text.Wrap
                            text: root.store.error
                            font: PgLook.font(14, 400)
                            color: TdxRoles.pageInk
                        }
                        PgFlatStyle {
                            id: retry
                            objectName: "taskErrorRetry"
                            anchors.verticalCenter: parent.verticalCenter
                            radius: 4
                            fill: TdxRoles.taskFieldFill
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 5
                            bottomPadding: 5
                            onClicked: root.store.retry()
                            contentItem: Text {
                                text: qsTr("Try again")
                                font: PgLook.font(14, 400)
                                color: TdxRoles.pageInk
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: 4
                                color: PgLook.clear()
                                border.color: TdxRoles.taskEdge
                                border.width: 1
                            }
                        }
                        PgTaskSymButton {
                            id: dismiss
                            objectName: "taskErrorDismiss"
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: "xmark"
                            symbolSize: 12
                            radius: 4
                            tip: qsTr("Dismiss")
                            onClicked: root.store.dismissError()
                        }
                    }
                }
            }
            Loader {
                width: parent.width
                height: parent.height - y
                sourceComponent: !root.haveData ? loading
                                 : (root.store.view !== 0 || root.store.query.length > 0) ? list : home
            }
        }
        Loader {
            id: detail
            active: root.store.openId.length > 0
            width: 400
            height: parent.height
            sourceComponent: PgTaskDetail { store: root.store; page: pageModel }
        }
    }
    Component {
        id: loading
        Item {
            Column {
                objectName: "taskPageLoading"
                visible: root.store.error.length === 0
                anchors.horizontalCenter: parent.horizontalCenter
                y: 96
                spacing: 12
                BusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    running: parent.visible
                }
                PgText {
                    text: qsTr("Loading tasks…")
                    size: 13
                    weight: 400
                    color: TdxRoles.taskHintInk
                }
            }
        }
    }
    Component { id: list; PgTaskList { store: root.store; page: pageModel } }
    Component { id: home; PgTaskHome { store: root.store; page: pageModel } }

    Rectangle {
        objectName: "taskToast"
        visible: root.store.toastText.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 48
        width: Math.min(toastText.implicitWidth + 32, 520)
        height: toastText.implicitHeight + 18
        radius: 8
        color: root.store.toastOk ? TdxRoles.taskToastFill : TdxRoles.taskToastFailFill
        Text {
            id: toastText
            anchors.centerIn: parent
            width: Math.min(implicitWidth, 488)
            wrapMode: Text.Wrap
            text: root.store.toastText
            font: PgLook.font(13, 400)
            color: root.store.toastOk ? TdxRoles.taskOnPickedInk : "white"
        }
    }

    // Text fields take the plain key first, so typing an "n" never opens a task.
    Shortcut {
        sequence: "N"
        onActivated: root.store.open("new")
    }
    Shortcut {
        sequence: "Ctrl+F"
        onActivated: { root.store.searchOpen = true; search.forceActiveFocus() }
    }
    // The window-wide Escape reaches this before the field's own key handler, so the
    // search's clear-then-close lives here too.
    Shortcut {
        sequence: "Escape"
        onActivated: {
            if (search.activeFocus) {
                if (root.store.query.length > 0)
                    root.store.query = ""
                else
                    root.store.searchOpen = false
            } else if (root.store.openId.length > 0) {
                root.store.closePanel()
            }
        }
    }
}
