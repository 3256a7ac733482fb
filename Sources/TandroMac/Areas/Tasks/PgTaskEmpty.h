#pragma once
// What the task list shows in place of rows: loading, a failed load with its sentence, or the
// view's own empty state (a search that finds nothing names the search). Pure.

#include <QString>
#include <QVariantMap>

struct PgTaskEmpty
{
    enum class State { Loading, Failed, Empty, Listing };

    QString sym;
    QString title;
    QString sub;

    // The store's load state and whether the view has rows to show.
    static State state(bool loaded, const QString &error, bool hasRows);
    // The block of an empty view, by the view as stored (not clamped) and the search as typed.
    static PgTaskEmpty forView(int view, const QString &query);
    // The block of a failed load.
    static PgTaskEmpty failed(const QString &error);
    QVariantMap toMap() const;
};
