#pragma once
// The presenter layouts, by index everywhere in the app: 0 content only, 1 over the shoulder,
// 2 side by side; their names and the modes the layout packet carries.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ScLayoutNames {

const QStringList &all();
// Any index other than 1 and 2 counts as 0.
int clamp(int layout);
QString name(int layout);
QString mode(int layout);
// The index a received mode names; 0 for anything unknown.
int fromMode(const QString &mode);
// {"type": "layout", "mode": …}
QByteArray packet(int layout);

} // namespace ScLayoutNames
