#pragma once
// Where the room's open menu stands: above or below the bar control it belongs to, with the
// fallbacks for controls not laid out yet; on the other side when its own has no room for it,
// and always wholly inside the room.

#include <QObject>
#include <QPointF>
#include <QQmlEngine>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>

class MtMenuPlace : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    struct Rule
    {
        bool above = true;
        QString key;
        // The estimate an above menu is kept inside the room with.
        qreal width = 0;
    };
    // `folded`: the toolbar items reached through More (1 reactions, 2 host tools, 8 share).
    static Rule rule(const QString &menu, int folded);
    // The control's frame; else the fallback's ("more" above, "view" below) when others are
    // known; else a place above the toolbar's middle.
    static QRectF anchor(const QVariantMap &anchors, const QString &key, bool above, const QSizeF &room);
    static QPointF above(const QRectF &at, qreal width, const QSizeF &room, qreal height);
    static QPointF below(const QRectF &at, qreal width);

    // The menu's top-left corner in the room, for a menu of the given measured size: above
    // (below) the control, kept 8 points inside the room.
    Q_INVOKABLE static QPointF place(const QString &menu, const QVariantMap &anchors, const QSizeF &room, int folded,
                                     const QSizeF &menuSize);
    // The end popup (`fromClose` false) stands at the room's bottom, its right edge at the End
    // button's, never past the room's left edge; the end card hangs 8 points in from the
    // room's right edge, 50 below its top. Neither leaves the room.
    Q_INVOKABLE static QPointF endPlace(bool fromClose, const QVariantMap &anchors, const QSizeF &room,
                                        const QSizeF &size);
};
