#pragma once
// The signed-in user's meetings around a window of time, as the service answers: GET
// /meetings/agenda for the window, or GET /meetings/mine (the whole time line) where the service
// has no agenda (404). One source for the home model, the reminders and the Meetings page; each
// reads the answer by its own rules.

#include "ApiReply.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>

struct ShAgendaAnswer
{
    ApiReply answer;
    // The answer is the whole time line's, not only the window's.
    bool wholeTimeline = false;
};

class ShAgendaSource
{
public:
    // `current` is asked before the fallback request: a load that a newer one (or a sign-out)
    // took over ends with the first answer.
    // Callers await it with lvalue arguments only: GCC 12 mishandles temporaries in co_await.
    static QCoro::Task<ShAgendaAnswer> fetch(const QDateTime &from, const QDateTime &to,
                                             const std::function<bool()> &current);
    // The window's path; its times are written as they are, their characters need no escaping.
    static QString agendaPath(const QDateTime &from, const QDateTime &to);
    static QString agendaPath(const QDateTime &from, const QDateTime &to, const QString &scope);
    // The window alone, of the user's own meetings ("mine") or the academy's ("org"); no fallback.
    static QCoro::Task<ApiReply> fetchScope(const QDateTime &from, const QDateTime &to, const QString &scope);

private:
    static QCoro::Task<ShAgendaAnswer> load(QString method, QString path, QString fallbackPath,
                                            std::function<bool()> current);
};
