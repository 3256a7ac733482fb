import QtQuick
import QtQuick.Controls
import Tandro.ShellKit
import Tandro.Desktop
import Tandro.Home
import Tandro.Search
import Tandro.Services
import Tandro.Chrome

// The signed-in title bar's leading buttons: back, forward and the history menu. The bar
// loads it by address only once signed in.
Row {
    id: lead

    required property ShTitleBar bar

    spacing: 6

    ShHeaderIconButton {
        objectName: "back"
        width: TdxTheme.headerIcon
        height: TdxTheme.headerIcon
        radius: TdxTheme.headerIconRadius
        glyph: 0xE76B
        glyphSize: 14
        color: lead.bar.ink
        chrome: true
        tip: qsTr("Back")
        focusPolicy: Qt.TabFocus
        enabled: ShHomeModel.navPos >= 1
        onClicked: ShHomeModel.navBack()
    }
    ShHeaderIconButton {
        objectName: "forward"
        width: TdxTheme.headerIcon
        height: TdxTheme.headerIcon
        radius: TdxTheme.headerIconRadius
        glyph: 0xE76C
        glyphSize: 14
        color: lead.bar.ink
        chrome: true
        tip: qsTr("Forward")
        focusPolicy: Qt.TabFocus
        enabled: ShHomeModel.canGoForward
        onClicked: ShHomeModel.navForward()
    }
    ShHeaderIconButton {
        id: historyButton
        objectName: "history"
        width: TdxTheme.headerIcon
        height: TdxTheme.headerIcon
        radius: TdxTheme.headerIconRadius
        glyph: 0xE81C
        glyphSize: 15.5
        color: lead.bar.ink
        chrome: true
        tip: qsTr("History")
        focusPolicy: Qt.TabFocus
        onClicked: historyPop.opened ? historyPop.close() : historyPop.open()

        ShHistoryMenu {
            id: historyPop
            objectName: "historyMenu"
        }
    }
}
