#pragma once
// The share bar's line icons: layers of path data on a 24-unit grid, each stroked (its width in
// grid units) or filled, in one colour.

#include "TdxRoles.h"

#include <QList>
#include <QString>
#include <QVariantList>

// An icon layer's colour is 0xRRGGBB: a theme role's without its opacity byte.
inline quint32 scIconRgb(const QColor &role)
{
    return role.rgb() & 0xFFFFFFu;
}

struct ScIconLayer
{
    QString data;
    double stroke = 2; // 0: filled only
    quint32 color = scIconRgb(TdxRoles::mtBright());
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
