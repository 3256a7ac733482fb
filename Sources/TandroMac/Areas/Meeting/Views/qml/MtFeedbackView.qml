import QtQuick
import Tandro.ShellKit
import Tandro.Meeting.Views

// "How was your experience?": the text, the consent to be contacted and Submit; then thanks.
Rectangle {
    id: form
    required property var model
    // Whether the window opened in dark mode; the roles follow the mode themselves.
    property bool dark: false
    property string heading: qsTr("How was your experience?")

    readonly property color ink: TdxRoles.pageInk
    readonly property color accent: TdxTheme.brand
    readonly property bool canSubmit: model.hasText && !model.busy

    width: 710
    height: 484
    color: TdxRoles.formFill

    Text {
        objectName: "feedbackThanks"
        visible: form.model.done
        anchors.centerIn: parent
        text: qsTr("Thank you for your feedback")
        font: TdxTheme.font(24, Font.DemiBold)
        color: form.ink
    }

    Item {
        visible: !form.model.done
        anchors.fill: parent

        Text {
            y: 52
            anchors.horizontalCenter: parent.horizontalCenter
            text: form.heading
            font: TdxTheme.font(30, Font.Bold)
            color: form.ink
        }
        Rectangle {
            y: 115
            anchors.horizontalCenter: parent.horizontalCenter
            width: 592
            height: 135
            radius: 8
            color: form.color
            border.width: editor.activeFocus ? 2 : 1
            border.color: editor.activeFocus ? form.accent : TdxRoles.formEdge
            Flickable {
                anchors.fill: parent
                anchors.margins: 9
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                contentHeight: editor.contentHeight
                clip: true
                TextEdit {
                    id: editor
                    objectName: "feedbackText"
                    width: parent.width
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font: TdxTheme.font(15)
                    color: form.ink
                    focus: true
                    text: form.model.text
                    onTextChanged: if (text !== form.model.text) form.model.text = text
                    Accessible.name: form.heading
                }
            }
        }
        ShOwnedCheck {
            objectName: "feedbackContact"
            y: 266
            anchors.horizontalCenter: parent.horizontalCenter
            width: 592
            height: 24
            isOn: form.model.contactOk
            text: consent.text
            onFlip: on => form.model.contactOk = on
            contentItem: Item { Row {
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    width: 20
                    height: 20
                    radius: 3
                    color: form.model.contactOk ? form.accent : "transparent"
                    border.width: 1
                    border.color: form.model.contactOk ? form.accent : TdxRoles.formCheckEdge
                    MtLineIcon { anchors.fill: parent; visible: form.model.contactOk; data: MtIcons.check; lineWidth: 2.4 }
                }
                Text {
                    id: consent
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("It is OK to contact me about this feedback")
                    font: TdxTheme.font(16)
                    color: form.dark ? "white" : form.ink
                }
            } }
        }
        Text {
            objectName: "feedbackFailed"
            visible: form.model.failed
            y: 364
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Could not send. Check your connection and try again.")
            font: TdxTheme.font(12)
            color: TdxRoles.formErrorInk
        }
        Rectangle {
            objectName: "feedbackSubmit"
            y: 394
            anchors.horizontalCenter: parent.horizontalCenter
            width: 128
            height: 46
            radius: 6
            color: form.canSubmit ? form.accent : TdxRoles.formButtonOff
            Accessible.role: Accessible.Button
            Accessible.name: submitText.text
            Accessible.onPressAction: form.model.submit()
            Text {
                id: submitText
                anchors.centerIn: parent
                text: qsTr("Submit")
                font: TdxTheme.font(16, Font.DemiBold)
                color: form.canSubmit ? "white" : TdxRoles.formButtonOffInk
            }
            TapHandler {
                enabled: form.canSubmit
                onTapped: form.model.submit()
            }
        }
    }

    Shortcut {
        sequence: StandardKey.Cancel
        onActivated: form.model.closeForm()
    }
}
