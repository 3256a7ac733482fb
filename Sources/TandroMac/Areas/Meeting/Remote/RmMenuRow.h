#pragma once
// One row of the presenter's "Remote control" menu, by the core's row kinds.

#include <QString>
#include <QVariant>

struct RmMenuRow
{
    enum Role { Kind = Qt::UserRole, Text, Checked, PeerId, Key };
    static constexpr const char *roles[] = {"kind", "text", "checked", "peerId", "key"};

    int id = 0;
    int kind = 3;
    QString text;
    bool checked = false;
    QString peerId;

    QString key() const { return QString::number(kind) + u'/' + peerId; }
    QVariant value(int role) const
    {
        switch (Role(role)) {
        case Kind: return kind;
        case Text: return text;
        case Checked: return checked;
        case PeerId: return peerId;
        case Key: return key();
        }
        return {};
    }
    bool operator==(const RmMenuRow &) const = default;
};
