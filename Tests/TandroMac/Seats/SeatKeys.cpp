/*
 * Follows the keyboard focus by asking the app where it is after each Tab. tabTo() is tabUntil()
 * with a test on the nearest name, and tabUntil() repeats tabOnce(), handing it the id of the last
 * stop.
 */
#include "SeatKeys.h"

#include "Seat.h"
#include "TestEnv.h"

#include <QJsonArray>

namespace SeatKeys {

QStringList focusPath(Seat &seat, QString *id)
{
    const QJsonObject f = seat.ask({{QStringLiteral("op"), QStringLiteral("focus")}});
    if (id)
        *id = f.value(QStringLiteral("id")).toString();
    QStringList path;
    for (const QJsonValue &v : f.value(QStringLiteral("path")).toArray())
        path.append(v.toString());
    return path;
}

bool tabOnce(Seat &seat, QString &id, QStringList &path, QStringList *walked)
{
    if (!seat.key(QStringLiteral("Tab")))
        return false;
    QString next;
    // The focus may move some time after the key is sent, so it is polled until a non-empty id
    // differs from the old one.
    if (!TestEnv::waitFor([&] { return path = focusPath(seat, &next), !next.isEmpty() && next != id; }, 5000))
        return false;
    id = next;
    walked->append(path.value(0));
    return true;
}

bool tabUntil(Seat &seat, const std::function<bool(const QStringList &path)> &at, QStringList *walked, int tabs)
{
    QString id;
    // Only the starting id is kept: `at` is not asked about the starting item.
    focusPath(seat, &id);
    for (int i = 0; i < tabs; ++i) {
        QStringList path;
        if (!tabOnce(seat, id, path, walked))
            return false;
        if (at(path))
            return true;
    }
    return false;
}

bool tabTo(Seat &seat, const QString &name, QStringList *walked, int tabs)
{
    return tabUntil(seat, [&](const QStringList &path) { return path.value(0) == name; }, walked, tabs);
}

} // namespace SeatKeys
