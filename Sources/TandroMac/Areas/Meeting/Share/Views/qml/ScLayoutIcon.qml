import QtQuick
import Tandro.Meeting.Views

// A presenter layout's pictogram, drawn on an 85 x 43 design grid scaled to its size.
Canvas {
    id: icon
    property int kind: 0
    readonly property real sx: width / 85
    readonly property real sy: height / 43

    renderStrategy: Canvas.Immediate
    onKindChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    function box(ctx, x, y, w, h, r, fill) {
        const X = x * sx, Y = y * sy, W = w * sx, H = h * sy;
        ctx.beginPath();
        ctx.moveTo(X + r, Y);
        ctx.arcTo(X + W, Y, X + W, Y + H, r);
        ctx.arcTo(X + W, Y + H, X, Y + H, r);
        ctx.arcTo(X, Y + H, X, Y, r);
        ctx.arcTo(X, Y, X + W, Y, r);
        ctx.closePath();
        if (fill)
            ctx.fill();
        else
            ctx.stroke();
    }
    function head(ctx, x, y, d) {
        ctx.beginPath();
        ctx.ellipse(x * sx, y * sy, d * sx, d * sy);
        ctx.fill();
    }

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        ctx.fillStyle = ScLook.layoutInk;
        ctx.strokeStyle = ScLook.layoutInk;
        ctx.lineWidth = 3 * sx;
        box(ctx, 1.5, 1.5, 82, 40, 6 * sx, false);
        if (kind === 0) {
            box(ctx, 6, 6.5, 73, 30, 1 * sx, true);
        } else if (kind === 1) {
            box(ctx, 48, 7, 30, 21, 1 * sx, true);
            head(ctx, 10, 16.5, 9.5);
            box(ctx, 6, 29, 18, 9, 4.5 * sx, true);
        } else {
            box(ctx, 43.5, 11, 30, 21, 1 * sx, true);
            head(ctx, 17.5, 10.5, 9.5);
            box(ctx, 13, 23, 19, 9, 4.5 * sx, true);
        }
    }
}
