import QtQuick
import Tandro.Desktop
import Tandro.Home
import Tandro.Auth

// The confirmation for removing a saved account from the switch-account list.
ShConfirmCard {
    id: root

    // The account the card is about, as the profile-card state names it.
    required property string payloadEmail
    required property string payloadName

    title: qsTr("Remove account?")
    words: ShAccountLook.removeWords(payloadEmail, payloadName)
    cardWidth: m.removeWidth
    ok: qsTr("Remove")
    onAction: ShAuthModel.removeSaved(payloadEmail, ShAccountLook.displayText(payloadName, payloadEmail))
}
