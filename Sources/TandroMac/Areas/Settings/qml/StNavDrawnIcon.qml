import QtQuick
import Tandro.Settings

// The page icons drawn from shapes, 16 by 16, in the button's ink.
Canvas {
    id: root

    property int index: 0
    property color ink: "black"

    width: 16
    height: 16
    onInkChanged: requestPaint()
    onIndexChanged: requestPaint()

    onPaint: {
        const c = getContext("2d")
        c.reset()
        c.strokeStyle = ink
        c.fillStyle = ink
        c.lineWidth = 1.2
        const line = (x1, y1, x2, y2) => { c.beginPath(); c.moveTo(x1, y1); c.lineTo(x2, y2); c.stroke() }
        if (index === 2) {
            c.beginPath(); c.arc(8, 9, 6, Math.PI, 2 * Math.PI); c.stroke()
            c.fillRect(1.4, 9, 3, 5); c.fillRect(11.6, 9, 3, 5)
        } else if (index === 4) {
            c.beginPath(); c.roundedRect(0.5, 1.5, 15, 10.5, 1.5, 1.5); c.stroke()
            for (const [x, y] of [[2.8, 3.8], [5.9, 3.8], [2.8, 6.9], [5.9, 6.9]])
                c.fillRect(x, y, 2.5, 2.5)
            c.fillRect(9, 3.8, 4.2, 5.6)
            c.lineCap = "round"
            line(8, 12.2, 8, 14.6); line(4.8, 14.8, 11.2, 14.8)
        } else if (index === 5) {
            c.beginPath(); c.arc(8, 8, 7, 0, 2 * Math.PI); c.stroke()
            c.beginPath(); c.arc(8, 8, 4, 0, 2 * Math.PI); c.fill()
        } else if (index === 6) {
            c.beginPath(); c.roundedRect(1, 2.5, 14, 11, 2, 2); c.stroke()
            line(8, 10.5, 8, 5.5)
            c.beginPath(); c.moveTo(5.5, 7.75); c.lineTo(8, 5.25); c.lineTo(10.5, 7.75); c.stroke()
        } else if (index === 8) {
            c.beginPath(); c.arc(8, 2.1, 1.7, 0, 2 * Math.PI); c.fill()
            c.lineCap = "round"
            c.lineWidth = 1.8
            line(2, 5.4, 14, 5.4); line(7.4, 9.6, 6.2, 15); line(8.6, 9.6, 9.8, 15)
            c.lineWidth = 2.6
            line(8, 5.4, 8, 10)
        } else if (index === 10) {
            for (const [x, y, h] of [[1.6, 8.5, 6.5], [6.5, 1.5, 13.5], [11.4, 3, 12]]) {
                c.beginPath(); c.roundedRect(x, y, 3.2, h, 1, 1); c.stroke()
            }
        }
    }
}
