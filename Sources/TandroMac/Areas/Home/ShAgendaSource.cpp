/*
 * Builds the agenda requests and sends them through ShApi. fetch hands both paths to load, which
 * asks for the window first and turns to the whole time line only on a 404; fetchScope sends its
 * single request and returns the reply as it is.
 */
#include "ShAgendaSource.h"

#include "ShApi.h"
#include "ShDates.h"

QString ShAgendaSource::agendaPath(const QDateTime &from, const QDateTime &to)
{
    return QStringLiteral("/meetings/agenda?scope=mine&from=") + ShDates::isoUtc(from) + QStringLiteral("&to=") +
           ShDates::isoUtc(to);
}

QString ShAgendaSource::agendaPath(const QDateTime &from, const QDateTime &to, const QString &scope)
{
    // The scope goes into the query unescaped, so it must be a plain word such as "org".
    return QStringLiteral("/meetings/agenda?from=") + ShDates::isoUtc(from) + QStringLiteral("&to=") +
           ShDates::isoUtc(to) + QStringLiteral("&scope=") + scope;
}

QCoro::Task<ApiReply> ShAgendaSource::fetchScope(const QDateTime &from, const QDateTime &to, const QString &scope)
{
    return ShApi::send(QStringLiteral("GET"), agendaPath(from, to, scope));
}

QCoro::Task<ShAgendaAnswer> ShAgendaSource::fetch(const QDateTime &from, const QDateTime &to,
                                                  const std::function<bool()> &current)
{
    // load takes its arguments by value because they must outlive this call: the strings are
    // temporaries, and the coroutine still needs them after it suspends.
    return load(QStringLiteral("GET"), agendaPath(from, to), QStringLiteral("/meetings/mine"), current);
}

// (No string literals in coroutine bodies: GCC 12 cannot place them in the frame.)
QCoro::Task<ShAgendaAnswer> ShAgendaSource::load(QString method, QString path, QString fallbackPath,
                                                 std::function<bool()> current)
{
    // Not awaited inside a braced initialiser: GCC 12 destroys such temporaries twice.
    ShAgendaAnswer got;
    got.answer = co_await ShApi::send(method, path);
    // An empty function also means no fallback, as calling it would throw. The check comes after
    // the await since the caller's state may have changed meanwhile.
    if (got.answer.status == 404 && current && current()) {
        got.answer = co_await ShApi::send(method, fallbackPath);
        got.wholeTimeline = true;
    }
    co_return got;
}
