import QtQuick
import QtQuick.Dialogs
import Tandro.Meeting.Views

// The composer's GIF, file and screenshot buttons; the screenshot is of the meeting window.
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

    MtBarButton {
        objectName: "gifButton"
        width: 32
        height: 30
        corner: 8
        tip: "GIF"
        available: false
        unavailableTip: MtBars.notYet("GIFs")
        contentItem: Text {
            text: "GIF"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 11
            font.bold: true
            color: MtMenuLook.soft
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
