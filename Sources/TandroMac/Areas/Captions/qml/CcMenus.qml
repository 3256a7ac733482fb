import QtQuick
import QtQuick.Controls
import Tandro.Captions
import Tandro.ShellKit

// The caption menus: the read languages (2), the spoken languages (1) or the full captions menu
// (any other), built from the controller's state at the moment one opens.
Item {
    id: menus
    required property var ctl
    property int which: 0
    // The hundred spoken languages are made only once that menu is first asked for.
    property bool speakWanted: false
    // Raised at every opening: the entries read the controller then, as a function call tells
    // no binding when its answer changes.
    property int opening: 0

    function show(kind, from) {
        if (!ctl || !ctl.inClass)
            return;
        which = kind;
        if (kind === 1)
            speakWanted = true;
        const m = kind === 2 ? readMenu : kind === 1 ? speakMenu : fullMenu;
        ++opening;
        // As wide as its widest entry: the explanatory lines are read whole.
        m.contentWidth = ShMenuLook.widest(m, m.count);
        if (from)
            m.popup(from, 0, from.height);
        else
            m.popup();
    }

    Menu {
        id: readMenu
        objectName: "ccReadMenu"
        MenuItem { text: { void menus.opening; return menus.ctl ? menus.ctl.translationNote() : ""; } enabled: false }
        Instantiator {
            model: CcStyle.readNames()
            delegate: MenuItem {
                required property int index
                required property string modelData
                objectName: "ccReadLang:" + modelData
                text: modelData
                checkable: true
                readonly property bool allowed: { void menus.opening; return menus.ctl && menus.ctl.translationAllowed(); }
                readonly property bool chosen: index === (allowed ? menus.ctl.readLanguage : 0)
                checked: chosen
                // The tick follows the language read, not the click that asks for it.
                onToggled: checked = Qt.binding(() => chosen)
                enabled: index === 0 || allowed
                onTriggered: menus.ctl.setReadLanguage(index)
            }
            onObjectAdded: (i, item) => readMenu.insertItem(i + 1, item)
            onObjectRemoved: (i, item) => readMenu.removeItem(item)
        }
    }
    Menu {
        id: speakMenu
        objectName: "ccSpeakMenu"
        MenuItem { text: "The language you speak. Captions of your voice are written in it."; enabled: false }
        Instantiator {
            active: menus.speakWanted
            model: CcStyle.speakNames()
            delegate: MenuItem {
                required property int index
                required property string modelData
                text: modelData
                checkable: true
                readonly property bool chosen: speakMenu.visible && index === CcStyle.speakIdx()
                checked: chosen
                onToggled: checked = Qt.binding(() => chosen)
                onTriggered: CcStyle.setSpeak(index)
            }
            onObjectAdded: (i, item) => speakMenu.insertItem(i + 1, item)
            onObjectRemoved: (i, item) => speakMenu.removeItem(item)
        }
    }
    Menu {
        id: fullMenu
        objectName: "ccFullMenu"
        MenuItem {
            text: {
                void menus.opening;
                return "Read captions in: " + CcStyle.readNames()[menus.ctl && menus.ctl.translationAllowed()
                                                                  ? menus.ctl.readLanguage : 0];
            }
            onTriggered: menus.show(2, null)
        }
        MenuItem {
            text: { void fullMenu.visible; return "I speak: " + CcStyle.speakName(); }
            onTriggered: menus.show(1, null)
        }
        MenuSeparator {}
        MenuItem {
            text: { void fullMenu.visible; return CcPlace.poppedOut() ? "Pin to bottom" : "Pop out overlay"; }
            onTriggered: CcPlace.togglePosition()
        }
        MenuItem {
            text: "Caption settings"
            onTriggered: menus.ctl.openSettings()
        }
    }
}
