import QtQuick
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Auth

// The welcome screen while nobody is signed in: a white panel with the welcome card, "Sign in",
// "Join a meeting", the invitation to create an account, the notice bar and the version.
Item {
    id: root

    readonly property shLandingSizes m: ShSignInLook.landing
    readonly property real availableWidth: width - m.columnLeading - m.columnTrailing
    readonly property real availableHeight: height - m.columnTop - m.columnBottom

    // A plain rectangle: the scene graph draws it without a picture of the panel's size.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: root.m.panelTop
        anchors.leftMargin: root.m.panelLeading
        anchors.bottomMargin: root.m.panelBottom
        anchors.rightMargin: root.m.panelTrailing
        radius: root.m.panelRadius
        antialiasing: true
        color: ShSignInLook.color(ShSignInLook.LandingPanel)
    }

    // A plain column (gaps as spacers): the first frame loads no layouts module.
    Column {
        id: column
        width: Math.max(0, Math.min(root.m.columnMax, root.availableWidth))
        // On whole pixels: the drawn pictures in it would be sampled between pixels.
        x: Math.round(root.m.columnLeading + (root.availableWidth - width) / 2)
        y: Math.round(root.m.columnTop + (root.availableHeight - height) / 2)
        spacing: 0

        Item {
            id: card
            width: parent.width
            height: Math.max(root.m.cardMinHeight, welcome.implicitHeight + 2 * root.m.cardInset)

            ShWelcomeArt {
                anchors.fill: parent
            }

            Column {
                id: welcome
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: root.m.cardInset
                anchors.verticalCenter: parent.verticalCenter
                spacing: 0

                ShLogoView {
                    size: root.m.logo
                }
                Item {
                    width: 1
                    height: root.m.titleGap
                }
                Text {
                    width: parent.width
                    text: qsTr("Welcome to Tandro")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    wrapMode: Text.Wrap
                    font: TdxTheme.font(root.m.titleSize, Font.Bold)
                    color: ShSignInLook.color(ShSignInLook.WelcomeTitle)
                }
                Item {
                    width: 1
                    height: root.m.lineGap
                }
                Text {
                    width: parent.width
                    text: qsTr("Meet, share your screen and draw together.")
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    wrapMode: Text.Wrap
                    font: TdxTheme.font(root.m.lineSize)
                    color: ShSignInLook.color(ShSignInLook.WelcomeLine)
                }
            }
        }

        Item {
            width: 1
            height: root.m.signInGap
        }
        ShVeilButton {
            width: parent.width
            height: root.m.buttonHeight
            radius: root.m.buttonRadius
            veil: ShSignInLook.color(ShSignInLook.LandingVeil)
            pressedVeil: null
            hover: root.m.hover
            press: root.m.press
            disabledOpacity: root.m.disabledOpacity
            // The landing's panel is white in both modes.
            ring: TdxTheme.brand
            Accessible.role: Accessible.Button
            objectName: "landingSignIn"
            Accessible.name: qsTr("Sign in")
            onClicked: ShAuthModel.showSignIn()

            contentItem: Item {
                ShRoundFill {
                    anchors.fill: parent
                    radius: root.m.buttonRadius
                    gradient: TdxTheme.BrandGradPrimaryH
                }
                Text {
                    anchors.centerIn: parent
                    text: qsTr("Sign in")
                    font: TdxTheme.font(root.m.buttonText, Font.Bold)
                    color: ShSignInLook.color(ShSignInLook.SignInInk)
                }
            }
        }

        Item {
            width: 1
            height: root.m.joinGap
        }
        ShVeilButton {
            width: parent.width
            height: root.m.buttonHeight
            radius: root.m.buttonRadius
            veil: ShSignInLook.color(ShSignInLook.LandingVeil)
            pressedVeil: null
            hover: root.m.hover
            press: root.m.press
            disabledOpacity: root.m.disabledOpacity
            // The landing's panel is white in both modes.
            ring: TdxTheme.brand
            Accessible.role: Accessible.Button
            objectName: "landingJoin"
            Accessible.name: qsTr("Join a meeting")
            onClicked: ShHomeModel.openJoin("", "")

            contentItem: Item {
                ShRoundFill {
                    anchors.fill: parent
                    radius: root.m.buttonRadius
                    color: ShSignInLook.color(ShSignInLook.JoinFill)
                    edge: ShSignInLook.color(ShSignInLook.JoinEdge)
                    edgeWidth: root.m.joinEdge
                }
                Text {
                    anchors.centerIn: parent
                    text: qsTr("Join a meeting")
                    font: TdxTheme.font(root.m.buttonText, Font.Bold)
                    color: ShSignInLook.color(ShSignInLook.JoinInk)
                }
            }
        }

        Item {
            width: 1
            height: root.m.accountGap
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: root.m.rowSpacing

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("New here?")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                font: TdxTheme.font(root.m.rowText)
                color: ShSignInLook.color(ShSignInLook.NewHere)
            }
            ShButtonArea {
                anchors.verticalCenter: parent.verticalCenter
                padding: 0
                implicitWidth: implicitContentWidth
                implicitHeight: implicitContentHeight
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Create an account")
                objectName: "createAccount"
                onClicked: ShAuthLinks.open(ShAuthLinks.signUpUrl)

                ShFocusRing {
                    anchors.fill: parent
                    visible: parent.visualFocus
                    corner: 2
                    edge: TdxTheme.brand
                }

                contentItem: Text {
                    text: qsTr("Create an account")
                    font: TdxTheme.font(root.m.rowText, Font.Bold)
                    color: ShSignInLook.color(ShSignInLook.CreateAccount)
                }
            }
        }

        Item {
            width: 1
            height: root.m.noticeGap
            visible: ShAuthModel.noticeShown
        }
        // Built while a notice shows: the first frame has none.
        Loader {
            width: parent.width
            active: ShAuthModel.noticeShown
            visible: active
            sourceComponent: ShInfoBar {
                message: ShAuthModel.noticeText
                severity: ShAuthModel.noticeSeverity
                closable: true
                onClose: ShAuthModel.closeNotice()
            }
        }
    }

    Text {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.m.versionBottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.horizontalCenterOffset: -root.m.versionTrailing / 2
        text: ShAuthLinks.versionLine
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        font: TdxTheme.font(root.m.versionSize)
        color: ShSignInLook.color(ShSignInLook.VersionInk)
    }
}
