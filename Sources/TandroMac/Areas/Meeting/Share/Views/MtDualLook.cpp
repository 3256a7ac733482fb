/*
 * The screen-name overload turns the app's screens into plain rectangles and an index; the list
 * overload does all the choosing and centring from those alone, so its result depends on nothing
 * but its arguments.
 */
#include "MtDualLook.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

QRect MtDualLook::frameFor(const QList<QRect> &visible, int meeting)
{
    if (visible.isEmpty())
        return QRect(QPoint(), QSize(960, 600)).intersected(QRect(0, 0, 1280, 800));
    // An index outside the list, -1 included, counts as the first screen, so `own` can be used as
    // a subscript below.
    const int own = meeting >= 0 && meeting < visible.size() ? meeting : 0;
    int other = -1;
    for (int i = 0; i < visible.size() && other < 0; ++i)
        if (i != own)
            other = i;
    QRect area;
    QSize size;
    if (other >= 0) {
        area = visible[other];
        size = QSize(int(area.width() * 0.8), int(area.height() * 0.8));
    } else {
        area = visible[own];
        size = QSize(960, 600);
    }
    // Bounding comes before centring: on a 900 x 500 area, 960 x 600 shrinks to 900 x 500 and the
    // margins are 0 instead of negative.
    size = size.boundedTo(area.size());
    return QRect(QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2),
                 size);
}

QRect MtDualLook::frameFor(const QString &meetingScreen)
{
    QList<QRect> visible;
    int meeting = -1;
    const auto screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        visible.append(screens[i]->availableGeometry());
        if (screens[i]->name() == meetingScreen)
            meeting = i;
    }
    return frameFor(visible, meeting);
}
