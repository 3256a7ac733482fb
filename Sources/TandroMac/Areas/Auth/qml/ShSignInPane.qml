import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Auth

// The signed-out view in which a user signs in: the header, the error bar, the section of the
// model's step (e-mail, password or browser wait), the spinner, the sign-up and help lines, and
// the terms and privacy footer. Every state is the model's; the fields write straight into it.
Item {
    id: root

    readonly property shSignInPaneSizes m: ShSignInLook.pane

    // A text field of the e-mail and password steps.
    component SignInField: TextField {
        id: field
        readonly property shSignInPaneSizes m: ShSignInLook.pane
        Layout.fillWidth: true
        Layout.preferredHeight: field.m.fieldHeight
        leftPadding: field.m.fieldInset
        rightPadding: field.m.fieldInset
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        font: TdxTheme.font(field.m.text)
        color: ShSignInLook.color(ShSignInLook.PrimaryText)
        placeholderTextColor: ShSignInLook.color(ShSignInLook.SecondaryText)
        selectByMouse: true
        Accessible.name: placeholderText
        background: ShRoundFill {
            radius: field.m.fieldRadius
            color: ShSignInLook.color(ShSignInLook.FieldFill)
            edge: ShSignInLook.fieldEdge(field.activeFocus)
            edgeWidth: ShSignInLook.fieldEdgeWidth(field.activeFocus)
        }
    }

    // The full-width button that submits a step; `ready` changes only its look.
    component GoButton: ShVeilButtonStyle {
        id: go
        readonly property shSignInPaneSizes m: ShSignInLook.pane
        required property string title
        required property bool ready
        Layout.fillWidth: true
        Layout.preferredHeight: go.m.buttonHeight
        radius: go.m.buttonRadius
        veil: ShSignInLook.color(ShSignInLook.Veil)
        pressedVeil: null
        hover: go.m.hover
        press: go.m.press
        disabledOpacity: go.m.disabledOpacity
        Accessible.role: Accessible.Button
        Accessible.name: title
        contentItem: Item {
            ShRoundFill {
                anchors.fill: parent
                radius: go.m.buttonRadius
                color: ShSignInLook.stepFill(go.ready)
            }
            Text {
                anchors.centerIn: parent
                text: go.title
                font: TdxTheme.font(go.m.buttonText)
                color: ShSignInLook.stepText(go.ready)
            }
        }
    }

    // The back link at the leading edge of a step.
    component BackRow: T.AbstractButton {
        id: back
        readonly property shSignInPaneSizes m: ShSignInLook.pane
        Layout.leftMargin: m.backLead
        padding: 0
        implicitWidth: implicitContentWidth
        implicitHeight: implicitContentHeight
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Back")
        contentItem: Row {
            spacing: back.m.backSpacing
            ShIcon {
                anchors.verticalCenter: parent.verticalCenter
                code: 0xE76B
                size: back.m.backGlyph
                color: ShSignInLook.color(ShSignInLook.PrimaryText)
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Back")
                font: TdxTheme.font(back.m.text)
                color: ShSignInLook.color(ShSignInLook.PrimaryText)
            }
        }
    }

    // Focus follows the model's step and focus requests, once the new section is in place.
    Timer {
        id: focusLater
        interval: root.m.focusDelayMs
        onTriggered: {
            if (ShAuthModel.step === ShAuthModel.Email)
                emailField.forceActiveFocus()
            else if (ShAuthModel.step === ShAuthModel.Password)
                passwordField.forceActiveFocus()
        }
    }
    Connections {
        target: ShAuthModel
        function onFocusTickChanged() { focusLater.restart() }
        function onStepChanged() { focusLater.restart() }
    }
    Component.onCompleted: focusLater.start()

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + root.m.top + root.m.bottom
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.max(0, Math.min(root.m.columnMax, root.width - 2 * root.m.side))
            x: (root.width - width) / 2
            y: root.m.top
            spacing: 0

            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: root.m.headerSpacing
                ShLogoView {
                    anchors.verticalCenter: parent.verticalCenter
                    size: root.m.logo
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Tandro")
                    font: TdxTheme.font(root.m.titleSize, Font.Bold)
                    color: ShSignInLook.color(ShSignInLook.PrimaryText)
                }
            }

            Text {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: root.m.hostGap
                visible: text.length > 0
                text: ShAuthLinks.portalHost
                font: TdxTheme.font(root.m.hostSize, Font.DemiBold)
                color: ShSignInLook.color(ShSignInLook.SecondaryText)
            }

            ShInfoBar {
                Layout.fillWidth: true
                Layout.topMargin: root.m.errorGap
                visible: ShAuthModel.errorShown
                message: ShAuthModel.errorText
                severity: ShSeverity.Error
                closable: true
                onClose: ShAuthModel.closeError()
            }

            // The e-mail step.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: root.m.stepGap
                visible: ShAuthModel.step === ShAuthModel.Email
                spacing: 0

                BackRow {
                    onClicked: ShAuthModel.showSignedOut()
                }
                SignInField {
                    id: emailField
                    objectName: "signInEmail"
                    Layout.topMargin: root.m.emailGap
                    placeholderText: qsTr("Email address")
                    text: ShAuthModel.email
                    onTextEdited: ShAuthModel.email = text
                    onAccepted: ShAuthModel.emailGo()
                }
                GoButton {
                    objectName: "signInNext"
                    Layout.topMargin: root.m.nextGap
                    title: qsTr("Next")
                    ready: ShAuthModel.emailReady
                    onClicked: ShAuthModel.emailGo()
                }

                Item {
                    Layout.fillWidth: true
                    Layout.topMargin: root.m.providersGap
                    Layout.preferredHeight: divider.implicitHeight
                    visible: ShAuthModel.providers.count > 0

                    RowLayout {
                        id: divider
                        anchors.fill: parent
                        anchors.leftMargin: -root.m.dividerOverhang
                        anchors.rightMargin: -root.m.dividerOverhang
                        spacing: root.m.dividerSpacing
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            color: ShSignInLook.color(ShSignInLook.Divider)
                        }
                        Text {
                            text: qsTr("or sign in with")
                            font: TdxTheme.font(root.m.dividerText)
                            color: ShSignInLook.color(ShSignInLook.SecondaryText)
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            color: ShSignInLook.color(ShSignInLook.Divider)
                        }
                    }
                }

                Row {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: root.m.tilesGap
                    visible: ShAuthModel.providers.count > 0
                    spacing: root.m.tileSpacing

                    Repeater {
                        model: ShAuthModel.providers
                        delegate: ShProviderTile {
                            onActivated: ShAuthModel.socialStart(providerId)
                        }
                    }
                }
            }

            // The password step.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: root.m.stepGap
                visible: ShAuthModel.step === ShAuthModel.Password
                spacing: 0

                BackRow {
                    onClicked: ShAuthModel.backToEmail()
                }
                Text {
                    Layout.fillWidth: true
                    Layout.topMargin: root.m.signingGap
                    Layout.leftMargin: root.m.signingLead
                    text: qsTr("Signing in as ") + ShAuthModel.signingInAs
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: TdxTheme.font(root.m.text)
                    color: ShSignInLook.color(ShSignInLook.PrimaryText)
                }
                SignInField {
                    id: passwordField
                    objectName: "signInPassword"
                    Layout.topMargin: root.m.passwordGap
                    placeholderText: qsTr("Password")
                    echoMode: TextInput.Password
                    text: ShAuthModel.password
                    onTextEdited: ShAuthModel.password = text
                    onAccepted: ShAuthModel.passwordGo()
                }
                ShLinkButton {
                    objectName: "signInForgot"
                    Layout.alignment: Qt.AlignRight
                    Layout.topMargin: root.m.forgotGap
                    text: qsTr("Forgot password?")
                    size: root.m.forgotSize
                    color: ShSignInLook.color(ShSignInLook.Link)
                    weight: Font.Normal
                    onClicked: ShAuthModel.forgotPassword()
                }
                GoButton {
                    objectName: "signInGo"
                    Layout.topMargin: root.m.signInGap
                    title: qsTr("Sign in")
                    ready: ShAuthModel.passwordReady
                    onClicked: ShAuthModel.passwordGo()
                }
            }

            // The browser-wait step.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: root.m.waitGap
                visible: ShAuthModel.step === ShAuthModel.SocialWait
                spacing: 0

                ShSpinner {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: root.m.waitCircle
                    Layout.preferredHeight: root.m.waitCircle
                    ink: ShSignInLook.color(ShSignInLook.SecondaryText)
                }
                Text {
                    Layout.fillWidth: true
                    Layout.topMargin: root.m.waitTitleGap
                    text: ShAuthModel.socialTitle
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: TdxTheme.font(root.m.waitTitle, Font.DemiBold)
                    color: ShSignInLook.color(ShSignInLook.PrimaryText)
                }
                Text {
                    Layout.fillWidth: true
                    Layout.topMargin: root.m.waitTextGap
                    text: ShAuthModel.socialText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: TdxTheme.font(root.m.waitText)
                    color: ShSignInLook.color(ShSignInLook.SecondaryText)
                }
                ShVeilButtonStyle {
                    Layout.fillWidth: true
                    Layout.topMargin: root.m.cancelGap
                    Layout.preferredHeight: root.m.cancelHeight
                    enabled: ShAuthModel.socialCancelEnabled
                    radius: root.m.cancelRadius
                    veil: ShSignInLook.color(ShSignInLook.Veil)
                    pressedVeil: null
                    hover: root.m.hover
                    press: root.m.press
                    disabledOpacity: root.m.disabledOpacity
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("Cancel sign-in")
                    onClicked: ShAuthModel.socialAbort()
                    contentItem: Item {
                        ShRoundFill {
                            anchors.fill: parent
                            radius: root.m.cancelRadius
                            color: ShSignInLook.color(ShSignInLook.FieldFill)
                            edge: ShSignInLook.color(ShSignInLook.CancelEdge)
                            edgeWidth: root.m.cancelEdge
                        }
                        Text {
                            anchors.centerIn: parent
                            text: qsTr("Cancel")
                            font: TdxTheme.font(root.m.buttonText)
                            color: ShSignInLook.color(ShSignInLook.PrimaryText)
                        }
                    }
                }
                ShLinkButton {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: root.m.reopenGap
                    visible: ShAuthModel.socialReopenVisible
                    text: qsTr("Open the browser again")
                    size: root.m.reopenSize
                    color: ShSignInLook.color(ShSignInLook.Link)
                    weight: Font.Normal
                    onClicked: ShAuthModel.socialReopen()
                }
            }

            ShSpinner {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: root.m.spinnerGap
                Layout.preferredWidth: root.m.spinner
                Layout.preferredHeight: root.m.spinner
                visible: ShAuthModel.busy
                ink: ShSignInLook.color(ShSignInLook.SecondaryText)
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: root.m.signUpGap
                spacing: root.m.lineSpacing
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Don't have an account?")
                    font: TdxTheme.font(root.m.text)
                    color: ShSignInLook.color(ShSignInLook.PrimaryText)
                }
                ShLinkButton {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Sign up")
                    size: root.m.text
                    color: ShSignInLook.color(ShSignInLook.Link)
                    weight: Font.Normal
                    onClicked: ShAuthLinks.open(ShAuthLinks.signUpUrl)
                }
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: root.m.helpGap
                spacing: root.m.lineSpacing
                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: helpIcon.implicitWidth + root.m.helpGlyphGap
                    height: helpIcon.implicitHeight
                    ShIcon {
                        id: helpIcon
                        code: 0xE8BD
                        size: root.m.helpGlyph
                        color: ShSignInLook.color(ShSignInLook.SecondaryText)
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Need help?")
                    font: TdxTheme.font(root.m.text)
                    color: ShSignInLook.color(ShSignInLook.PrimaryText)
                }
                ShLinkButton {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Chat with us")
                    size: root.m.text
                    color: ShSignInLook.color(ShSignInLook.Link)
                    weight: Font.Normal
                    ToolTip.text: qsTr("Ask the Tandro Assistant")
                    ToolTip.visible: hovered && Window.window !== null
                    ToolTip.delay: 600
                    onClicked: ShAuthLinks.open(ShAuthLinks.supportUrl)
                }
            }
        }
    }

    Row {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.m.footerBottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: root.m.footerSpacing
        ShLinkButton {
            visible: ShAuthModel.termsVisible
            text: qsTr("Terms")
            size: root.m.footerText
            color: ShSignInLook.color(ShSignInLook.SecondaryText)
            weight: Font.Normal
            onClicked: ShAuthLinks.open(ShAuthLinks.termsUrl)
        }
        ShLinkButton {
            text: qsTr("Privacy")
            size: root.m.footerText
            color: ShSignInLook.color(ShSignInLook.SecondaryText)
            weight: Font.Normal
            onClicked: ShAuthLinks.open(ShAuthLinks.privacyUrl)
        }
    }

    // The app's own alert, in the pane's mode, not the controls' plain look. Its buttons are
    // children of its own: a dialog's footer outlives its frame when the page goes, and a
    // listening accessibility bridge then reads a half-destroyed button.
    ShAlert {
        id: alert
        visible: ShAuthModel.alertText.length > 0
        title: ShAuthModel.alertTitle
        words: ShAuthModel.alertText
        buttons: [qsTr("OK")]
        // The keyboard goes back to the step's field.
        onClosed: {
            ShAuthModel.dismissAlert()
            focusLater.restart()
        }
    }
}
