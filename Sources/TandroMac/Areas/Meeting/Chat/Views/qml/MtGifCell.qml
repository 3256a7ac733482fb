import QtQuick
import QtQuick.Templates as T
import Tandro.ShellKit
import Tandro.Core
import Tandro.Meeting.Views

// One result of the GIF picker: its preview filling a rounded cell; a press picks its GIF.
T.AbstractButton {
    id: cell
    required property int itemId
    required property string url
    required property string preview
    required property string label
    signal picked(string url)

    objectName: "gifCell:" + itemId
    width: 134
    height: 100
    onClicked: picked(url)
    Accessible.role: Accessible.Button
    Accessible.name: label

    contentItem: MtGifImage {
        objectName: "gifPreview"
        settings: SettingsStore
        source: cell.preview
        crop: true
        radius: 6
        placeholder: TdxRoles.mtPicturePending
    }
}
