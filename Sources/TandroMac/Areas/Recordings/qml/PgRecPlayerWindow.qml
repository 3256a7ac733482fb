import QtQuick
import QtQuick.Window
import Tandro.Recordings

// A recording player in a window of its own, titled by the recording.
Window {
    id: root

    required property PgRecPlayerState st

    title: st.title
    color: "black"

    PgRecPlayerView {
        anchors.fill: parent
        st: root.st
    }
}
