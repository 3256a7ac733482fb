import QtQuick
import Tandro.Settings

// One card of screen-reader alert switches.
StCard {
    id: card

    required property string title
    required property int kind

    StCardTitle { title: card.title }
    Repeater {
        model: StA11y.alerts(card.kind)
        delegate: Column {
            required property var modelData
            width: parent ? parent.width : 400
            StSeparator { visible: modelData.sep }
            StKeyToggleRow { label: modelData.label; switches: StA11y.alertSwitches; field: modelData.id }
        }
    }
}
