import QtQuick
import Tandro.Desktop
import Tandro.Home
import Tandro.Auth

// The confirmation for signing out of this computer; it names the saved account that takes over.
ShConfirmCard {
    id: root

    title: qsTr("Sign out of Tandro?")
    words: ShAccountLook.signOutWords(ShHomeModel.meEmail, ShAuthModel.nextAccount)
    cardWidth: m.signOutWidth
    ok: qsTr("Sign out")
    onAction: ShAuthModel.signOutToNext()

    Component.onCompleted: ShAuthModel.refreshNextAccount()
}
