#pragma once
// The home agenda's rules without state: reading the service's answer into agenda items (the
// list under "items", "data" or "meetings", or a bare list), the items of one day, the day's
// heading and the text the card shows when the day is empty. Pure functions.

#include "ShAgendaItem.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QVariantMap>

#include <optional>

class ShAgendaList
{
public:
    static inline const QString kLoading = QStringLiteral("Loading your meetings…");
    static inline const QString kEmpty = QStringLiteral("No meetings scheduled.");
    static inline const QString kFailed = QStringLiteral("Your meetings could not be loaded.");

    // The meetings of an answer body; none when it holds no list.
    static std::optional<QJsonArray> meetings(const QByteArray &body);
    // None for an element without meeting ID or start, or with a start that does not read.
    static std::optional<ShAgendaItem> item(const QJsonObject &element);
    // The readable elements, in the answer's order.
    static QList<ShAgendaItem> items(const QJsonArray &list);

    // The items starting in [from, to), earliest first; equal starts keep their order.
    static QList<ShAgendaItem> day(const QList<ShAgendaItem> &items, const QDateTime &from, const QDateTime &to);
    // "Today, Apr 14", "Tomorrow, …", "Yesterday, …", else "Thu, Apr 16".
    static QString head(int offset, const QDateTime &dayStart);
    static QString emptyText(bool loading, const QString &error, bool noItems);
    // True for a plain note (loading, or a failure with nothing to show) instead of the empty day.
    static bool emptyIsNote(bool loading, const QString &error, bool noItems);
};
