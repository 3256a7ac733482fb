#pragma once
// What the task list shows in place of rows: loading, a failed load with its sentence, or the
// view's own empty state (a search that finds nothing names the search). Pure.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

struct PgTaskEmpty
{
    Q_GADGET
    QML_VALUE_TYPE(pgTaskEmpty)
    Q_PROPERTY(QString sym MEMBER sym)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString sub MEMBER sub)

public:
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
};
