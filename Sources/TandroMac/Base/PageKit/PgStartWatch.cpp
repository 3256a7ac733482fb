/*
 * Holds one installed hint and one pending single-shot timer, each in a function static. start()
 * clears the hint, drops the previous timer and arms a new one; when that fires, check() is queued
 * to the event loop and passes the hint's text on, unless one of its early returns applies.
 */
#include "PgStartWatch.h"

#include "ShSeverity.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {

PgStartWatch::Hint *&hint()
{
    static PgStartWatch::Hint *value = nullptr;
    return value;
}

QPointer<QTimer> &work()
{
    static QPointer<QTimer> pending;
    return pending;
}

void check(const std::function<void(const QString &)> &onError)
{
    const PgStartWatch::Hint *h = hint();
    if (!h || h->inMeeting())
        return;
    const std::optional<QString> text = h->text();
    if (!text || text->isEmpty())
        return;
    if (h->severity() == ShSeverity::Success)
        return;
    if (onError)
        onError(*text);
}

} // namespace

void PgStartWatch::setHint(Hint *value)
{
    hint() = value;
}

void PgStartWatch::start(std::function<void(const QString &)> onError)
{
    // Cleared first, so a text found when the timer fires was set after this start and is not left
    // from an earlier one.
    if (hint())
        hint()->clear();
    // The QPointer is null once a fired timer has deleted itself, so only a timer that still
    // exists is stopped here.
    if (QTimer *previous = work()) {
        previous->stop();
        previous->deleteLater();
    }
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    work() = timer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, onError = std::move(onError)] {
        // The check runs as a main-thread task of its own.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [onError] { check(onError); }, Qt::QueuedConnection);
        timer->deleteLater();
    });
    timer->start(kDelayMs);
}
