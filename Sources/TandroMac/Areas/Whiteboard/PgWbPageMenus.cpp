// The board list's owner list and its sort and owner drop-downs: rebuilt from the list state after
// each change of the store, so the checked entry always matches what the list shows.
#include "PgWbPage.h"

#include "PgWbMenuRows.h"

using PgWbMenuRows::checkable;

QList<PgWbMenuRow> PgWbPage::sortMenuRows() const
{
    QList<PgWbMenuRow> out;
    for (int i = 0; i < PgWbList::kSorts; ++i)
        out << checkable(i, PgWbList::sortName(i), i == sort());
    return out;
}

QList<PgWbMenuRow> PgWbPage::ownerMenuRows() const
{
    const QString chosen = owner();
    QList<PgWbMenuRow> out{checkable(0, QStringLiteral("All owners"), chosen.isEmpty())};
    if (!m_store)
        return out;
    const auto listed = PgWbList::owners(m_store->wbList(), m_store->listFilter());
    if (listed.isEmpty())
        return out;
    out << PgWbMenuRows::separator(1);
    for (qsizetype j = 0; j < listed.size(); ++j)
        out << checkable(int(j) + 2, listed[j].second, !chosen.isEmpty() && listed[j].first == chosen);
    return out;
}

QString PgWbPage::ownerTitle() const
{
    const QString chosen = owner();
    if (m_store && !chosen.isEmpty()) {
        for (const auto &[key, name] : PgWbList::owners(m_store->wbList(), m_store->listFilter()))
            if (key == chosen)
                return name;
    }
    return QStringLiteral("Search owner");
}

void PgWbPage::chooseSort(int id)
{
    if (id >= 0 && id < PgWbList::kSorts)
        setSort(id);
}

void PgWbPage::chooseOwner(int id)
{
    if (id == 0) {
        setOwner(QString());
        return;
    }
    if (!m_store)
        return;
    const auto listed = PgWbList::owners(m_store->wbList(), m_store->listFilter());
    if (id >= 2 && id - 2 < listed.size())
        setOwner(listed[id - 2].first);
}
