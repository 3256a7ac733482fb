import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Auth
import Tandro.Chrome

// The avatar's popover: who is signed in, presence, the personal room's copy entries, updates
// and help, settings, switching accounts and signing out. Every entry closes the popover first,
// then acts; the five with a chevron open their submenu beside them.
ShPop {
    id: pop

    // The alert that asks before signing out of every account and says what is not built.
    required property ShAlert alert

    readonly property var pmi: ShHomeModel.pmi

    function soon(title, words) {
        pop.close()
        pop.alert.ask(title, words, [qsTr("OK")], null)
    }
    function card(kind) {
        pop.close()
        ShCardState.showLater(kind)
    }

    panelWidth: 255
    onOpened: ShAuthModel.reloadAccounts()

    component Line: Item {
        width: pop.panelWidth
        height: 7
        Rectangle {
            y: 3
            width: parent.width
            height: 1
            color: ShChromeLook.groupLine()
        }
    }

    // Header
    Column {
        width: pop.panelWidth
        topPadding: 12
        bottomPadding: 8
        spacing: 2

        ShAvatarBadge {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 44
            radius: 9
            fontSize: 17
            showPresence: false
        }
        Text {
            objectName: "profileName"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 228)
            topPadding: 6
            text: ShHomeModel.meName.length > 0 ? ShHomeModel.meName : qsTr("Signed in")
            elide: Text.ElideRight
            maximumLineCount: 1
            font: TdxTheme.font(14, Font.Bold)
            color: ShChromeLook.nameInk()
        }
        ShVeilButtonStyle {
            id: emailButton
            objectName: "emailButton"
            visible: ShHomeModel.meEmail.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            radius: 6
            veil: ShChromeLook.plainVeil()
            pressedVeil: null
            hover: 0.07
            press: 0.14
            disabledOpacity: 0.4
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: ShHomeModel.meEmail
            onClicked: emailPop.opened ? emailPop.close() : emailPop.open()
            Keys.onReturnPressed: clicked()
            contentItem: Row {
                spacing: 4
                leftPadding: 6
                rightPadding: 6
                Text {
                    width: Math.min(implicitWidth, 190)
                    height: 22
                    verticalAlignment: Text.AlignVCenter
                    text: ShChrome.maskedEmail(ShHomeModel.meEmail)
                    elide: Text.ElideRight
                    font: TdxTheme.font(13)
                    color: TdxRoles.pageLinkInk
                }
                ShIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    code: 0xE70D
                    size: 9
                    color: TdxRoles.pageLinkInk
                }
            }

            ShPop {
                id: emailPop
                objectName: "emailMenu"
                // Wide enough for the whole address: that line is the menu's reason to be.
                panelWidth: Math.min(Math.max(240, Math.ceil(signedInAs.implicitWidth) + 30), 420)

                Text {
                    id: signedInAs
                    x: 16
                    width: emailPop.panelWidth - 30
                    height: 32
                    verticalAlignment: Text.AlignVCenter
                    text: qsTr("Signed in as ") + ShHomeModel.meEmail
                    elide: Text.ElideRight
                    font: TdxTheme.font(13)
                    color: TdxTheme.mutedInk
                }
                ShEntry {
                    text: qsTr("Copy email")
                    onActivated: {
                        emailPop.close()
                        pop.close()
                        ShHomeModel.copy(ShHomeModel.meEmail, qsTr("Email copied."))
                    }
                }
                ShEntry {
                    text: qsTr("Manage account (website)")
                    onActivated: {
                        emailPop.close()
                        pop.close()
                        ShChrome.openUrl(ShChrome.webSettingsUrl())
                    }
                }
            }
        }
    }

    Line {}

    // Status group
    ShEntry {
        objectName: "presenceRow"
        text: ShChrome.presenceText(ShHomeModel.presence)
        dot: ShHomeModel.presenceColor(ShHomeModel.presence)
        trailingGlyph: 0xE76C
        onActivated: presencePop.opened ? presencePop.close() : presencePop.open()
        ShPresenceMenu {
            id: presencePop
            objectName: "presenceMenu"
        }
    }
    ShEntry {
        text: qsTr("Set status message")
        onActivated: pop.soon(qsTr("Set status message"), qsTr("Status messages are not part of Tandro yet."))
    }
    ShEntry {
        text: qsTr("Work location")
        trailingText: qsTr("Off")
        trailingGlyph: 0xE76C
        onActivated: pop.soon(qsTr("Work location"), qsTr("Work location is not part of Tandro yet."))
    }
    ShEntry {
        objectName: "profileRow"
        text: qsTr("Profile")
        trailingGlyph: 0xE76C
        onActivated: profileSub.opened ? profileSub.close() : profileSub.open()
        ShPop {
            id: profileSub
            objectName: "profileSub"
            // Wide enough for the meeting ID row in the fonts of this desktop.
            panelWidth: 300
            beside: true
            ShEntry {
                text: qsTr("My profile")
                trailingGlyph: 0xE8A7
                onActivated: {
                    profileSub.close()
                    pop.close()
                    ShChrome.openUrl(ShChrome.webSettingsUrl())
                }
            }
            ShEntry {
                visible: ShHomeModel.hasPmi && (pop.pmi.joinUrl ?? "").length > 0
                text: qsTr("Copy my meeting link")
                onActivated: {
                    profileSub.close()
                    pop.close()
                    ShHomeModel.copy(ShHomeModel.inviteClip(pop.pmi.joinUrl, pop.pmi.idFormatted, pop.pmi.passcode),
                                     qsTr("Invite link copied."))
                }
            }
            ShEntry {
                visible: ShHomeModel.hasPmi && (pop.pmi.idFormatted ?? "").length > 0
                text: ShChrome.copyIdText(pop.pmi.idFormatted ?? "")
                onActivated: {
                    profileSub.close()
                    pop.close()
                    ShHomeModel.copy(pop.pmi.idFormatted, qsTr("Meeting ID copied."))
                }
            }
            ShEntry {
                visible: ShHomeModel.hasPmi && (pop.pmi.invite ?? "").length > 0
                text: qsTr("Copy invitation")
                onActivated: {
                    profileSub.close()
                    pop.close()
                    ShHomeModel.copy(pop.pmi.invite, qsTr("Invitation copied."))
                }
            }
        }
    }
    ShEntry {
        text: qsTr("AI credits")
        trailingText: "0/0"
        onActivated: pop.soon(qsTr("AI credits"), qsTr("Tandro does not use AI credits yet."))
    }

    Line {}

    // Updates group
    ShEntry {
        objectName: "updatesRow"
        text: qsTr("Check for updates")
        why: ShChrome.whyNot(ShChrome.UpdatesCard)
        onActivated: pop.card(ShCardState.Updates)
    }
    ShEntry {
        text: qsTr("Discover what's new")
        why: ShChrome.whyNot(ShChrome.WhatsNewCard)
        onActivated: pop.card(ShCardState.WhatsNew)
    }
    ShEntry {
        text: qsTr("Download mobile app")
        trailingGlyph: 0xE896
        onActivated: {
            pop.close()
            ShChrome.openUrl(ShChrome.mobileDownloadUrl())
        }
    }
    ShEntry {
        objectName: "helpRow"
        text: qsTr("Help")
        trailingGlyph: 0xE76C
        onActivated: helpSub.opened ? helpSub.close() : helpSub.open()
        ShPop {
            id: helpSub
            objectName: "helpSub"
            panelWidth: 230
            beside: true
            function run(target) {
                helpSub.close()
                pop.close()
                if (target === ShChrome.Feedback)
                    ShChrome.open(ShChrome.Feedback, "")
                else
                    ShChrome.open(target, "")
            }
            ShEntry {
                objectName: "helpAbout"
                text: qsTr("About Tandro")
                why: ShChrome.whyNot(ShChrome.AboutCard)
                onActivated: {
                    helpSub.close()
                    pop.card(ShCardState.About)
                }
            }
            ShEntry {
                objectName: "helpAssistant"
                text: qsTr("Tandro Assistant")
                why: ShChrome.whyNot(ShChrome.Assistant)
                onActivated: helpSub.run(ShChrome.Assistant)
            }
            ShEntry {
                text: qsTr("Tandro Support")
                trailingGlyph: 0xE8A7
                onActivated: {
                    helpSub.close()
                    pop.close()
                    ShChrome.openUrl(ShChrome.supportUrl())
                }
            }
            ShEntry {
                text: qsTr("Give feedback...")
                why: ShChrome.whyNot(ShChrome.Feedback)
                onActivated: helpSub.run(ShChrome.Feedback)
            }
            ShEntry {
                text: qsTr("Report problem...")
                why: ShChrome.whyNot(ShChrome.ProblemReport)
                onActivated: helpSub.run(ShChrome.ProblemReport)
            }
            ShEntry {
                objectName: "helpChecklist"
                text: qsTr("Test checklist")
                why: ShChrome.whyNot(ShChrome.Checklist)
                onActivated: helpSub.run(ShChrome.Checklist)
            }
        }
    }

    Line {}

    // Account group
    ShEntry {
        objectName: "settingsRow"
        text: qsTr("Settings")
        why: ShChrome.whyNot(ShChrome.Settings)
        onActivated: {
            pop.close()
            ShChrome.open(ShChrome.Settings, "General")
        }
    }
    ShEntry {
        objectName: "switchRow"
        text: qsTr("Switch account")
        trailingGlyph: 0xE76C
        onActivated: switchSub.opened ? switchSub.close() : switchSub.open()
        ShPop {
            id: switchSub
            objectName: "switchSub"
            panelWidth: 268
            beside: true
            onOpened: ShAuthModel.reloadAccounts()

            Repeater {
                model: ShAuthModel.accounts
                ShAccountRow {
                    required property string email
                    required property string name
                    required property string avatarUrl
                    objectName: "accountRow"
                    width: switchSub.panelWidth
                    account: ({email: email, name: name, avatarUrl: avatarUrl})
                    activeFocusOnTab: true
                    Keys.onReturnPressed: picked()
                    // The row the keyboard is on.
                    Rectangle {
                        anchors.fill: parent
                        z: -1
                        visible: parent.activeFocus
                        color: ShChromeLook.selectedRow()
                    }
                    onPicked: {
                        switchSub.close()
                        pop.close()
                        if (!current)
                            ShAuthModel.switchTo(email)
                    }
                    onRemoveClicked: {
                        switchSub.close()
                        pop.close()
                        ShCardState.payloadEmail = email
                        ShCardState.payloadName = ShAccountLook.displayText(name, email)
                        ShCardState.showLater(ShCardState.RemoveAccount)
                    }
                }
            }
            Item {
                visible: ShAuthModel.accounts.count > 0
                width: switchSub.panelWidth
                height: 9
                Rectangle {
                    y: 4
                    width: parent.width
                    height: 1
                    color: ShChromeLook.listRule()
                }
            }
            ShEntry {
                objectName: "addAccount"
                text: qsTr("Add account")
                height: 40
                onActivated: {
                    switchSub.close()
                    pop.close()
                    ShAuthModel.beginAdd()
                }
            }
        }
    }
    ShEntry {
        objectName: "signOutRow"
        text: qsTr("Sign out")
        trailingGlyph: 0xE76C
        onActivated: signOutSub.opened ? signOutSub.close() : signOutSub.open()
        ShPop {
            id: signOutSub
            objectName: "signOutSub"
            panelWidth: 210
            beside: true
            onOpened: ShAuthModel.reloadAccounts()
            readonly property int others: ShAuthModel.accounts.count >= 2 ? ShAuthModel.accounts.count - 1 : 0

            ShEntry {
                objectName: "signOutOne"
                text: qsTr("Sign out")
                onActivated: {
                    signOutSub.close()
                    pop.close()
                    ShCardState.payloadEmail = ""
                    ShCardState.payloadName = ""
                    ShCardState.showLater(ShCardState.SignOut)
                }
            }
            ShEntry {
                objectName: "signOutAll"
                visible: signOutSub.others > 0
                text: qsTr("Sign out of all accounts")
                onActivated: {
                    const n = signOutSub.others + 1
                    signOutSub.close()
                    pop.close()
                    pop.alert.ask(qsTr("Sign out of all accounts?"), ShChrome.signOutAllWords(n),
                                  [qsTr("Sign out"), qsTr("Cancel")], index => {
                                      if (index === 0)
                                          ShChrome.signOutAll()
                                  })
                }
            }
        }
    }
}
