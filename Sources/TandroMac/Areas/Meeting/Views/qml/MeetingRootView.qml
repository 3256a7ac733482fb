import QtQuick
import Tandro.Meeting
import Tandro.Meeting.Views
import Tandro.Core

// The meeting window's content for one join: the root model's meeting objects, the screen of
// the meeting's phase, the link to the window and the mini window while minimised.
Item {
    id: view
    required property MtRootModel root
    readonly property meetingJoin join: root.join

    MtWindowLink {
        session: view.root.session
        window: view.Window.window
    }

    Component.onCompleted: view.root.start()

    MtMeetingScreen {
        anchors.fill: parent
        session: view.root.session
        share: view.root.share
        captions: view.root.captions
        leadingInset: 0
    }

    Loader {
        active: view.root.session !== null && view.root.session.window.mini !== null
        sourceComponent: MtMiniWindow {
            session: view.root.session
            model: view.root.session.window.mini
        }
    }

    Loader {
        active: view.root.share.picker !== null
        sourceComponent: ScPickerWindow {
            picker: view.root.share.picker
        }
    }

    Loader {
        active: view.root.share.annotator.barOpen
        sourceComponent: ScAnnotateBar {
            annotator: view.root.share.annotator
            screenRect: view.root.share.annotator.screenRect
        }
    }

    Loader {
        active: view.root.share.annotator.barOpen && view.root.share.annotator.panel !== ""
        sourceComponent: ScAnnPanelWindow {
            annotator: view.root.share.annotator
        }
    }

    Loader {
        active: view.root.share.annotator.textBox.open
        sourceComponent: ScInkTextPanel {
            box: view.root.share.annotator.textBox
        }
    }

    Loader {
        active: view.root.share.annotator.pencil.shown
        sourceComponent: ScPencilWindow {
            pencil: view.root.share.annotator.pencil
        }
    }

    Loader {
        active: view.root.share.bar !== null
        sourceComponent: ScShareBarWindow {
            bar: view.root.share.bar
        }
    }

    Loader {
        active: view.root.share.bar !== null && view.root.share.bar.flyout.open
        sourceComponent: ScFlyoutWindow {
            flyout: view.root.share.bar.flyout
        }
    }

    Loader {
        active: view.root.share.border.shown
        sourceComponent: ScBorderWindows {
            border: view.root.share.border
        }
    }

    Loader {
        active: view.root.share.region.shown
        sourceComponent: ScRegionFrameWindow {
            frame: view.root.share.region
        }
    }

    Loader {
        active: view.root.share.layoutWindow.shown
        sourceComponent: ScLayoutWindowView {
            panel: view.root.share.layoutWindow
        }
    }

    Loader {
        active: view.root.share.toast.shown
        sourceComponent: ScShareToastWindow {
            toast: view.root.share.toast
        }
    }

    Loader {
        active: view.root.dual.open
        sourceComponent: MtDualWindow {
            dual: view.root.dual
            meetingScreen: view.Window.window && view.Window.window.screen ? view.Window.window.screen.name : ""
        }
    }
}
