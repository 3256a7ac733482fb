#pragma once
// The share bar's line icons: layers of path data on a 24-unit grid, each stroked (its width in
// grid units) or filled, in one colour.

#include <QList>
#include <QString>
#include <QVariantList>

struct ScIconLayer
{
    QString data;
    double stroke = 2; // 0: filled only
    quint32 color = 0xFFFFFF;
    bool fillToo = false;
    bool roundCaps = true;
};

namespace ScBarIcons {
// By name: mic cam people chat share resume pause layout annotate showMeeting hideMeeting more mouse.
QList<ScIconLayer> icon(const QString &name);
// The layers as QML reads them: data, stroke, color, fill, roundCaps.
QVariantList forQml(const QString &name);
QVariantList forQml(const QList<ScIconLayer> &layers);
} // namespace ScBarIcons
