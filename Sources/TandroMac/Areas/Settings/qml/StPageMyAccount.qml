import QtQuick
import Tandro.ShellKit
import Tandro.Core
import Tandro.Auth
import Tandro.Settings

// My account: who is signed in, the web portal's profile pages and signing out.
StPage {
    id: page

    property bool emailShown: false
    property bool confirmSignOut: false
    property bool confirmAll: false

    StAcctModel { id: acct; objectName: "accountModel"; app: AppState; auth: ShAuthModel }
    Component.onCompleted: acct.appeared()

    StHelp {
        visible: !StAcct.hasUser
        topPadding: 24
        text: "This page isn't available right now."
    }

    Row {
        visible: StAcct.hasUser
        topPadding: 34
        width: parent.width

        Column {
            width: parent.width - buttons.width
            spacing: 4
            rightPadding: 16

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 76
                height: 76
                radius: 14
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: TdxRoles.stBrand }
                    GradientStop { position: 0.6; color: TdxRoles.stAvatarMid }
                    GradientStop { position: 1; color: TdxRoles.stAvatarEnd }
                }
                Text {
                    anchors.centerIn: parent
                    visible: !acct.hasPhoto
                    text: StAcct.initials
                    color: "white"
                    font.pixelSize: StAcct.initials.length === 2 ? 26 : 32
                    font.weight: Font.DemiBold
                }
                StPicture {
                    objectName: "accountPhoto"
                    anchors.fill: parent
                    visible: acct.hasPhoto
                    image: acct.photo
                }
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                topPadding: 6
                StText {
                    objectName: "accountName"
                    width: Math.min(implicitWidth, 230)
                    text: StAcct.name
                    size: 24
                    font.weight: Font.DemiBold
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: StAcct.presenceColor
                    Accessible.name: "Status: " + StAcct.presenceName
                }
            }
            Row {
                visible: StAcct.email !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                StText {
                    objectName: "accountEmail"
                    width: Math.min(implicitWidth, 220)
                    text: page.emailShown ? StAcct.email : StAcct.masked(StAcct.email)
                }
                StLinkButton {
                    text: page.emailShown ? "Hide" : "Show"
                    ink: TdxRoles.pageHintInk
                    Accessible.name: page.emailShown ? "Hide email address" : "Show email address"
                    onClicked: page.emailShown = !page.emailShown
                }
            }
            StText {
                objectName: "accountRole"
                visible: acct.roleLine !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 6
                width: Math.min(implicitWidth, 230)
                text: acct.roleLine
                size: 11.5
                font.weight: Font.DemiBold
                color: TdxRoles.stAvatarRing
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                topPadding: 4
                spacing: 16
                StLinkButton { objectName: "photoChange"; text: "Change"; onClicked: acct.changePhoto() }
                StLinkButton {
                    objectName: "photoRemove"
                    visible: acct.hasPhoto
                    text: "Remove"
                    onClicked: acct.removePhoto()
                }
            }
            StText {
                objectName: "photoNote"
                visible: text !== ""
                anchors.horizontalCenter: parent.horizontalCenter
                width: 250
                horizontalAlignment: Text.AlignHCenter
                text: acct.photoNote
                size: 12
                color: TdxRoles.pageHintInk
                wrap: true
            }
        }
        Column {
            id: buttons
            spacing: 18
            StOutlineButton { objectName: "editProfile"; text: "Edit my profile"; onClicked: StAcct.openPortal("/portal/profile") }
            StOutlineButton {
                objectName: "advancedFeatures"
                text: "View advanced features"
                onClicked: StAcct.openPortal("/portal/settings")
            }
        }
    }

    StAcctSessions {
        visible: StAcct.hasUser
        width: parent.width
        model: acct
        confirmAll: page.confirmAll
        onFlipConfirm: page.confirmAll = !page.confirmAll
        onCancelConfirm: page.confirmAll = false
    }

    Column {
        visible: StAcct.hasUser
        width: parent.width
        topPadding: 28
        spacing: 10
        Rectangle { width: parent.width; height: 1; color: TdxRoles.stSessionLine }
        Item {
            width: parent.width
            height: 32
            StText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Version " + StGeneral.versionText()
                size: 13
                color: TdxRoles.pageHintInk
            }
            StSheetButton {
                objectName: "signOut"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                sidePadding: 16
                text: "Sign out"
                ink: StC.danger
                onClicked: page.confirmSignOut = !page.confirmSignOut
            }
        }
        Column {
            visible: page.confirmSignOut
            width: parent.width
            spacing: 10
            StText {
                width: parent.width
                text: "Sign out of Tandro? You can sign in again any time with your email."
                size: 13
                wrap: true
            }
            StConfirmButtons {
                primary: "Sign out"
                primaryName: "signOutConfirm"
                cancelName: "signOutCancel"
                onCancel: page.confirmSignOut = false
                onConfirm: StAcct.signOut()
            }
        }
    }
}
