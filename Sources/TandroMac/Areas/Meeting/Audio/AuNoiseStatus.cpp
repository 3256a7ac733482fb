/*
 * Keeps one status text behind a mutex and hands its changes to a single notifier object through
 * Qt's queued calls. post() stores the text first and announces it afterwards, so a listener that
 * calls last() finds that text or a newer one.
 */
#include "AuNoiseStatus.h"


#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <mutex>

namespace {

std::mutex &lock()
{
    static std::mutex m;
    return m;
}

QString &lastText()
{
    static QString text;
    return text;
}

} // namespace

namespace AuNoiseStatus {

AuNoiseNotices &notices()
{
    // Made on the main thread whichever thread asks first: its signals are emitted there.
    static AuNoiseNotices *notices = [] {
        auto *n = new AuNoiseNotices;
        if (QCoreApplication *app = QCoreApplication::instance())
            n->moveToThread(app->thread());
        // Never deleted, so the pointer that queued calls carry stays valid.
        return n;
    }();
    return *notices;
}

void post(const QString &text)
{
    {
        std::lock_guard guard(lock());
        // Comparing and storing under one lock lets two threads that post the same text cause one
        // announcement.
        if (text == lastText())
            return;
        lastText() = text;
    }
    // Listeners draw views: they hear it on the main thread, in posting order.
    if (QCoreApplication::instance()) {
        AuNoiseNotices *n = &notices();
        QMetaObject::invokeMethod(n, [n, text] { emit n->changed(text); }, Qt::QueuedConnection);
    }
}

QString levelName(int level)
{
    static const char *const names[] = {"off", "low", "medium", "high", "auto"};
    // Out-of-range levels land on the nearest end: -1 reads "off", 7 reads "auto".
    return QString::fromLatin1(names[std::clamp(level, 0, 4)]);
}

QString activeText(int engine, int requested, int effective, double msPerFrame)
{
    QString level = levelName(effective);
    // Requested 4 with effective 2 gives "auto → medium"; effective 4 stays plain "auto".
    if (requested == 4 && std::clamp(effective, 0, 4) != 4)
        level = QStringLiteral("auto \u2192 ") + level;
    const QString engineName = engine == 2 ? QStringLiteral("DeepFilterNet (AI)") : QStringLiteral("RNNoise (light AI)");
    return QStringLiteral("Active: ") + engineName + QStringLiteral(" \u00b7 level ") + level + QStringLiteral(" \u00b7 ") +
           QString::asprintf("%.1f", msPerFrame) + QStringLiteral(" ms CPU per 10 ms");
}

QString last()
{
    std::lock_guard guard(lock());
    return lastText();
}

} // namespace AuNoiseStatus
