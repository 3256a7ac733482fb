#pragma once
// The rows of an annotation colour panel, the sharer's and the viewer's alike: each pen's
// color and name, in the panels' order. The colour is the pen's own bytes, which go on the wire.

#include "TdxArt.h"

#include <QColor>
#include <QList>
#include <QVariant>

struct ScPenSwatch
{
    enum Role { Color = Qt::UserRole, Name };
    static constexpr const char *roles[] = {"color", "name"};
    QColor color;
    QString name;
    QString key() const { return name; }
    QVariant value(int role) const { return role == Color ? QVariant(color) : QVariant(name); }
    bool operator==(const ScPenSwatch &) const = default;
};

inline QList<ScPenSwatch> scPenSwatches()
{
    QList<ScPenSwatch> out;
    for (const auto &[rgb, name] : TdxArt::kAnnotatePens)
        out.append({QColor::fromRgb(rgb), QString::fromLatin1(name)});
    return out;
}
