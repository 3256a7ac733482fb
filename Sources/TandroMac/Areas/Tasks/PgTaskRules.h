#pragma once
// The Tasks page's list views, search, orders, home counts and who may change what; and the
// form in which a title is saved. Pure functions over task lists.

#include "PgTask.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

enum class PgTaskView { Home = 0, Mine, Assigned, Starred, Meetings, Completed, Trash };
enum class PgTaskSort { Due = 0, Priority, Created, Title };

struct PgTaskCounts
{
    Q_GADGET
    QML_VALUE_TYPE(pgTaskCounts)
    Q_PROPERTY(int dueThisWeek MEMBER dueThisWeek)
    Q_PROPERTY(int overdue MEMBER overdue)
    Q_PROPERTY(int completedThisWeek MEMBER completedThisWeek)
    Q_PROPERTY(int open MEMBER open)
    Q_PROPERTY(int mine MEMBER mine)

public:
    int dueThisWeek = 0;
    int overdue = 0;
    int completedThisWeek = 0;
    int open = 0;
    // The tasks the Mine view lists; the page fills it.
    int mine = 0;
    bool operator==(const PgTaskCounts &) const = default;
};

struct PgTaskPerms
{
    bool owner = false;
    bool assignee = false;
    bool editAll = false;
    bool editStatus = false;
    bool viewOnly = false;
    bool trashed = false;
    bool operator==(const PgTaskPerms &) const = default;
};

namespace PgTaskK {

std::optional<PgTaskView> viewFrom(int raw);
std::optional<PgTaskSort> sortFrom(int raw);
bool inView(const PgTask &task, PgTaskView view, const QString &me);
QList<PgTask> filter(const QList<PgTask> &tasks, PgTaskView view, const QString &me, const QString &query);
QString fold(const QString &text);
QString trim(const QString &text);
QList<PgTask> sortTasks(const QList<PgTask> &tasks, PgTaskSort sort);
PgTaskCounts countFor(const QList<PgTask> &tasks, const QString &me, const QString &today);

} // namespace PgTaskK

namespace PgTaskD {

PgTaskPerms permsFor(const PgTask &task, const QString &me, bool isNew);
QString cleanTitle(const QString &text);
bool sameEditable(const PgTask &a, const PgTask &b);
QString copyText(const PgTask &task, const QString &dueLabel);

} // namespace PgTaskD
