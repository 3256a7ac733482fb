#pragma once
// The rows of an annotation colour panel, the sharer's and the viewer's alike: each pen's
// color and name, in the panels' order. The colour is the pen's own bytes, which go on the wire.

#include "ShRowFields.h"
#include "TdxArt.h"

#include <QColor>
#include <QList>
#include <QVariant>

struct ScPenSwatch
{
    QColor color;
    QString name;
    QString key() const { return name; }
    static inline const ShRowFields<ScPenSwatch> fields{
        {"color", &ScPenSwatch::color},
        {"name", &ScPenSwatch::name}
    };
    bool operator==(const ScPenSwatch &) const = default;
};

inline QList<ScPenSwatch> scPenSwatches()
{
    QList<ScPenSwatch> out;
    for (const auto &[rgb, name] : TdxArt::kAnnotatePens)
        out.append({QColor::fromRgb(rgb), QString::fromLatin1(name)});
    return out;
}
