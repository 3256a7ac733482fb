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
        {"id", &MtFloatReaction::id},
        {"emoji", &MtFloatReaction::emoji},
        {"text", &MtFloatReaction::text}
    };
    bool operator==(const MtFloatReaction &) const = default;
};
