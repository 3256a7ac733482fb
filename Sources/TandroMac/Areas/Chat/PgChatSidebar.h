/*
 * Holds headings and conversation rows in one entry type, so a single flat list model can carry
 * both. An entry's heading flag decides which half of it counts, and PgChatSidebar hands the
 * entry's id to its list base through idOf.
 */
#pragma once
// The sidebar's sections as one flat list: each section's heading, then its rows.

#include "PgChatListBase.h"
#include "PgChatRecords.h"

#include <QQmlEngine>

struct PgChatEntry
{
    bool heading = false;
    PgChatSection section; // rows left empty; the heading's fields
    PgChatListRow row;
    // A heading's id is built from its section number, so section 3 gives "sec-3" whatever its
    // label or open state; a row uses its own id.
    QString id() const { return heading ? QStringLiteral("sec-") + QString::number(section.sec) : row.id(); }
    bool operator==(const PgChatEntry &o) const
    {
        // Section fields are compared one by one. A field newly shown in a heading has to join
        // this list, or entries differing only in it compare equal.
        return heading == o.heading && section.sec == o.section.sec && section.label == o.section.label &&
               section.open == o.section.open && section.empty == o.section.empty && section.badge == o.section.badge &&
               row == o.row;
    }
};

class PgChatSidebar : public PgChatListBase<PgChatEntry>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the chat model owns its sidebar")

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        HeadingRole,
        SecRole,
        LabelRole,
        OpenRole,
        EmptyRole,
        BadgeRole,
        KindRole,
        ConvIdRole,
        TitleRole,
        SelectedRole,
        UnreadRole,
        ArchivedRole,
        PlatformRole,
        LiveRole,
        SpokenRole,
    };

    using PgChatListBase::PgChatListBase;

    void setSections(const QList<PgChatSection> &sections);
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // What a screen reader says for a row and a heading.
    static QString spokenRow(const PgChatListRow &row);
    static QString spokenHeading(const PgChatSection &section);

protected:
    QString idOf(const PgChatEntry &e) const override { return e.id(); }
};
