// The board list's sort and owner drop-downs: built from the list state each time they are read,
// so the checked entry always matches what the list shows.
#include "PgWbPage.h"

namespace {

QVariantMap checkable(int id, const QString &title, bool checked)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("symbol"), QString()},
            {QStringLiteral("danger"), false},
            {QStringLiteral("separator"), false},
            {QStringLiteral("disabled"), false},
            {QStringLiteral("checkable"), true},
            {QStringLiteral("checked"), checked}};
}

} // namespace

QVariantList PgWbPage::sortMenu() const
{
    QVariantList out;
    for (int i = 0; i < PgWbList::kSorts; ++i)
        out << checkable(i, PgWbList::sortName(i), i == sort());
    return out;
}

QVariantList PgWbPage::ownerMenu() const
{
    const QString chosen = owner();
    QVariantList out{checkable(0, QStringLiteral("All owners"), chosen.isEmpty())};
    if (!m_store)
        return out;
    const auto listed = PgWbList::owners(m_store->wbList(), m_store->listFilter());
    if (listed.isEmpty())
        return out;
    out << QVariantMap{{QStringLiteral("id"), 1},
                       {QStringLiteral("title"), QString()},
                       {QStringLiteral("symbol"), QString()},
                       {QStringLiteral("danger"), false},
                       {QStringLiteral("separator"), true},
                       {QStringLiteral("disabled"), false},
                       {QStringLiteral("checkable"), false},
                       {QStringLiteral("checked"), false}};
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
