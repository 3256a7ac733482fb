#pragma once
// The ids of a list's items in order, for a test to compare with the order it expects at a
// glance.

#include <QString>
#include <QStringList>

// Each item's `id`, or the field named.
template <typename List> QStringList idsOf(const List &items, QString List::value_type::*field = &List::value_type::id)
{
    QStringList out;
    for (const auto &item : items)
        out << item.*field;
    return out;
}
