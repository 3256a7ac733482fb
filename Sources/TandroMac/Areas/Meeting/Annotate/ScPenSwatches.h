#pragma once
// The rows of an annotation colour panel, the sharer's and the viewer's alike: each pen's
// color and name, in the panels' order. The colour is the pen's own bytes, which go on the wire.

#include "TdxArt.h"

#include <QColor>
#include <QList>
#include <QVariantMap>

inline QList<QVariantMap> scPenSwatches()
{
    QList<QVariantMap> out;
    for (const auto &[rgb, name] : TdxArt::kAnnotatePens)
        out.append(QVariantMap{{QStringLiteral("color"), QColor::fromRgb(rgb)},
                               {QStringLiteral("name"), QString::fromLatin1(name)}});
    return out;
}
