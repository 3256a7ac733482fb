#pragma once
// Waiting for a network reply or a time, through QCoro's signal awaiter alone: its reply and
// timer awaiters live in QCoro's libraries, which every start then had to load and bind.

#include <QCoroSignal>
#include <QCoroTask>
#include <QNetworkReply>
#include <QTimer>

#include <chrono>

namespace TdxAwait {

// Returns once the reply has finished; at once when it already has.
inline QCoro::Task<> finished(QNetworkReply *reply)
{
    if (!reply->isFinished())
        co_await qCoro(reply, &QNetworkReply::finished);
}

// Returns after the delay, from the event loop (a zero delay waits for the loop's next turn).
inline QCoro::Task<> after(std::chrono::milliseconds delay)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await qCoro(&timer, &QTimer::timeout);
}

} // namespace TdxAwait
