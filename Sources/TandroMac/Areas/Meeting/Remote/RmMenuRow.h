#pragma once
// One row of the presenter's "Remote control" menu, by the core's row kinds.

#include "ShRowFields.h"

#include <QString>
#include <QVariant>

struct RmMenuRow
{
    int id = 0;
    int kind = 3;
    QString text;
    bool checked = false;
    QString peerId;

    QString key() const { return QString::number(kind) + u'/' + peerId; }
    static inline const ShRowFields<RmMenuRow> fields{
        {"kind", &RmMenuRow::kind}, {"text", &RmMenuRow::text}, {"checked", &RmMenuRow::checked},
        {"peerId", &RmMenuRow::peerId}, {"key", [](const RmMenuRow &r) { return r.key(); }}
    };
    bool operator==(const RmMenuRow &) const = default;
};
