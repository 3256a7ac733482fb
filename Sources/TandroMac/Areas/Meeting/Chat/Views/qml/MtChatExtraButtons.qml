import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Tandro.ShellKit
import Tandro.Meeting.Views
import Tandro.MeetingStage

// The composer's GIF, file and screenshot buttons; the screenshot is of an area or a window the user chooses.
Row {
    id: extras
    required property var session
    spacing: 4

    MtChatFiles {
        id: files
        session: extras.session
    }
    FileDialog {
        id: chooser
        title: "Send a file"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Documents, pictures and sound (*.pdf *.doc *.docx *.xls *.xlsx *.ppt *.pptx *.txt *.csv *.png *.jpg *.jpeg *.gif *.webp *.mp3 *.m4a *.mp4)"]
        onAccepted: files.upload(selectedFile)
    }

    MtChatGifs {
        id: gifs
        session: extras.session
    }

    MtBarButton {
        objectName: "gifButton"
        width: 38
        height: 30
        corner: 8
        tip: "GIF"
        onActivated: {
            if (gifPopup.visible)
                gifPopup.close();
            else if (gifs.allowed())
                gifPopup.open();
        }
        contentItem: Text {
            text: "GIF"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font: TdxTheme.font(11.5, Font.Bold)
            color: MtMenuLook.soft
        }
        // A new picker each time it opens, so it starts with what is trending.
        ShFitPopup {
            id: gifPopup
            objectName: "gifPopup"
            side: ShPopupFit.Above
            padding: 12
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            background: Rectangle {
                radius: 8
                color: MtMenuLook.menu
                border.color: MtMenuLook.menuEdge
                border.width: 1
            }
            contentItem: Loader {
                active: gifPopup.visible
                sourceComponent: MtGifPicker {
                    onPicked: (url) => {
                        gifPopup.close();
                        gifs.send(url);
                    }
                }
            }
        }
    }
    MtBarButton {
        objectName: "fileButton"
        width: 32
        height: 30
        corner: 8
        tip: "Send a file"
        onActivated: if (files.mayAttach()) chooser.open()
        contentItem: MtLineIcon { data: MtIcons.doc; box: 30; color: MtMenuLook.soft; lineWidth: 1.4 }
    }
    MtBarButton {
        objectName: "screenshotButton"
        width: 32
        height: 30
        corner: 8
        tip: "Screenshot"
        onActivated: files.screenshot()
        contentItem: MtLineIcon { data: MtIcons.viewfinder; box: 30; color: MtMenuLook.soft; lineWidth: 1.4 }
    }
}
