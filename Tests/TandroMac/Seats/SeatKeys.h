#pragma once
// The keyboard's way round a seat's window: which item has the keyboard, and Tab pressed until
// it reaches an item, with keys sent to the focused window as a person presses them.

#include <QString>
#include <QStringList>

#include <functional>

class Seat;

namespace SeatKeys {

// The names of the item that has the keyboard and of the items it lies in, nearest first,
// with an id that tells one stop from the next.
QStringList focusPath(Seat &seat, QString *id = nullptr);
// One Tab: handled once the keyboard has left the stop `id` it was on; `id` and `path` become
// the new stop's, whose name joins `walked`.
bool tabOnce(Seat &seat, QString &id, QStringList &path, QStringList *walked);
// Tab until the keyboard is on an item whose path `at` takes; the stops passed are kept.
bool tabUntil(Seat &seat, const std::function<bool(const QStringList &path)> &at, QStringList *walked,
              int tabs = 80);
// Tab until the keyboard is on an item named `name`.
bool tabTo(Seat &seat, const QString &name, QStringList *walked, int tabs = 80);

} // namespace SeatKeys
