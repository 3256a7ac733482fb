/*
 * Chooses what stands in for the task rows and supplies its symbol, title and sentence, from the
 * arguments alone.
 */
#include "PgTaskEmpty.h"

PgTaskEmpty::State PgTaskEmpty::state(bool loaded, const QString &error, bool hasRows)
{
    // A finished load outranks an error, so a failure after it does not replace the list; the
    // error counts only while nothing has loaded.
    if (loaded)
        return hasRows ? State::Listing : State::Empty;
    return error.isEmpty() ? State::Loading : State::Failed;
}

PgTaskEmpty PgTaskEmpty::forView(int view, const QString &query)
{
    // A search wins over the view, since the view's own text would wrongly say it holds no tasks.
    if (!query.isEmpty())
        return {QStringLiteral("magnifyingglass"), QStringLiteral("No tasks match \u201C") + query + u'\u201D',
                QStringLiteral("Try a different word, or clear the search.")};
    switch (view) {
    case 2:
        return {QStringLiteral("person.2"), QStringLiteral("Nothing assigned to you"),
                QStringLiteral("Tasks a teacher or admin assigns to you show up here.")};
    case 3:
        return {QStringLiteral("star"), QStringLiteral("No starred tasks"),
                QStringLiteral("Star a task to keep it close at hand.")};
    case 4:
        return {QStringLiteral("video"), QStringLiteral("No meeting tasks"),
                QStringLiteral("Tasks created from a class or meeting show up here, grouped by meeting.")};
    case 5:
        return {QStringLiteral("checkmark"), QStringLiteral("No completed tasks yet"),
                QStringLiteral("Tick the circle next to a task when it's done.")};
    default:
        break;
    }
    // Values below 6 without a case of their own, negative ones included, get the general text; 6
    // and above get the trash text. A new view number needs a case above, or it falls into one of
    // these two.
    if (view < 6)
        return {QStringLiteral("checklist"), QStringLiteral("You're all caught up"),
                QStringLiteral("Add a task above. Try: Quiz on Friday !high")};
    return {QStringLiteral("trash"), QStringLiteral("Trash is empty"),
            QStringLiteral("Tasks you move to trash stay here until you restore them or delete them forever.")};
}

PgTaskEmpty PgTaskEmpty::failed(const QString &error)
{
    return {QStringLiteral("exclamationmark.circle"), QStringLiteral("Couldn't load your tasks"), error};
}
