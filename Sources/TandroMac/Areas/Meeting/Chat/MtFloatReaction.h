#pragma once
// A floating reaction or hand bubble over the stage.

#include "ShRowFields.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// Also the bubbles list's row.
struct MtFloatReaction
{
    int id = 0;
    QString emoji;
    QString text;
    QDateTime at;

    QString key() const { return QString::number(id); }
    static inline const ShRowFields<MtFloatReaction> fields{
        {"id", [](const MtFloatReaction &r) { return QVariant(r.id); }},
        {"emoji", [](const MtFloatReaction &r) { return QVariant(r.emoji); }},
        {"text", [](const MtFloatReaction &r) { return QVariant(r.text); }}
    };
    bool operator==(const MtFloatReaction &) const = default;
};
