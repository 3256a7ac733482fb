pragma Singleton
import QtQuick

// The bars' line icons as path data in a 24 x 24 box.
QtObject {
    readonly property string mic: "M9 6 A3 3 0 0 1 15 6 L15 11 A3 3 0 0 1 9 11 Z M5.5 10.5 A6.5 6.5 0 0 0 18.5 10.5 M12 17 L12 21 M8.5 21 L15.5 21"
    readonly property string headphones: "M4 15 L4 12 A8 8 0 0 1 20 12 L20 15 M4 14 L7 14 L7 20 L4 20 Z M20 14 L17 14 L17 20 L20 20 Z"
    readonly property string camera: "M3 7 L15 7 L15 17 L3 17 Z M15 10.5 L21 7 L21 17 L15 13.5"
    readonly property string people: "M9 4 A3.5 3.5 0 1 1 9 11 A3.5 3.5 0 1 1 9 4 Z M2.5 20 A6.5 6.5 0 0 1 15.5 20 M16 4.3 A3.4 3.4 0 0 1 16 10.7 M18 14 A6 6 0 0 1 21.5 20"
    readonly property string bubble: "M4 5 L20 5 L20 16 L10 16 L6 20 L6 16 L4 16 Z"
    readonly property string heart: "M12 20 L4.6 12.6 A4.3 4.3 0 0 1 12 6.6 A4.3 4.3 0 0 1 19.4 12.6 Z"
    readonly property string share: "M3 5 L21 5 L21 17 L3 17 Z M12 14 L12 8 M9 10.5 L12 7.5 L15 10.5 M8 21 L16 21"
    readonly property string captions: "M3 6 L21 6 L21 18 L3 18 Z M10.5 10 A2.2 2.2 0 1 0 10.5 14 M17 10 A2.2 2.2 0 1 0 17 14"
    readonly property string shield: "M12 3 L20 6 L20 12 C20 16.5 16.5 19.5 12 21 C7.5 19.5 4 16.5 4 12 L4 6 Z"
    readonly property string shieldQuarters: "M12 3 L12 12 L4 12 L4 6 Z M12 12 L20 12 C20 16.5 16.5 19.5 12 21 Z"
    readonly property string check: "M8 12.5 L11 15.5 L16.5 9.5"
    readonly property string padlock: "M9 11 L9 9 A3 3 0 0 1 15 9 L15 11 M8 11 L16 11 L16 17 L8 17 Z"
    readonly property string grid: "M4 4 L10 4 L10 10 L4 10 Z M14 4 L20 4 L20 10 L14 10 Z M4 14 L10 14 L10 20 L4 20 Z M14 14 L20 14 L20 20 L14 20 Z"
    readonly property string caret: "M1 4.4 L3.3 1 L5.6 4.4"
    readonly property string cross: "M8.5 8.5 L15.5 15.5 M15.5 8.5 L8.5 15.5"
    readonly property string cloud: "M7 18 A4 4 0 0 1 7 10 A5.5 5.5 0 0 1 17.5 9 A4.5 4.5 0 0 1 17.5 18 Z"
    readonly property string chevronLeft: "M15 5 L8 12 L15 19"
    readonly property string chevronRight: "M9 5 L16 12 L9 19"
    readonly property string clock: "M12 3 A9 9 0 1 1 12 21 A9 9 0 1 1 12 3 Z M12 7 L12 12 L15.5 14"
    readonly property string expand: "M1 15 L15 1 M9.4 1 L15 1 L15 6.6 M1 9.4 L1 15 L6.6 15"
    readonly property string info: "M12 3 A9 9 0 1 1 12 21 A9 9 0 1 1 12 3 Z M12 11 L12 16.5 M12 7.5 L12 8"
    readonly property string gear: "M12 8.5 A3.5 3.5 0 1 1 12 15.5 A3.5 3.5 0 1 1 12 8.5 Z M12 2.5 L12 5 M12 19 L12 21.5 M2.5 12 L5 12 M19 12 L21.5 12 M5.3 5.3 L7 7 M17 17 L18.7 18.7 M5.3 18.7 L7 17 M17 7 L18.7 5.3"
    readonly property string doc: "M6 3 L14 3 L19 8 L19 21 L6 21 Z M14 3 L14 8 L19 8"
    readonly property string send: "M3 11 L21 3 L14 21 L11 13 Z M11 13 L21 3"
    readonly property string smile: "M12 3 A9 9 0 1 1 12 21 A9 9 0 1 1 12 3 Z M8.5 14 A4 4 0 0 0 15.5 14 M9 9.5 L9 10 M15 9.5 L15 10"
    readonly property string plus: "M12 5 L12 19 M5 12 L19 12"
    readonly property string ellipsis: "M5 12 L5.5 12 M12 12 L12.5 12 M19 12 L19.5 12"
    readonly property string upArrow: "M7.2 8.6 L7.2 2 M4.4 4.6 L7.2 1.8 L10 4.6"
}
