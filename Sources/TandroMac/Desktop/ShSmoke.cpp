/*
 * Reads the start-up switches from the environment, measures resident memory and finds the first
 * frame whose content was usable when it was synchronised. Two window signals share the work:
 * beforeSynchronizing records that the coming frame is usable, and frameSwapped acts once such a
 * frame is out. The follow-up is queued to the main thread, where settle runs before afterwards.
 * In a smoke run with a settle, the next swap is reported as the complete frame.
 */
#include "ShSmoke.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>
#include <memory>
#include <unistd.h>

bool ShSmoke::smoke()
{
    return qEnvironmentVariableIsSet("TDX_SMOKE");
}

bool ShSmoke::exitAfterFirstFrame()
{
    return qEnvironmentVariable("TDX_SMOKE") == QLatin1String("exit");
}

bool ShSmoke::noHandOff()
{
    return smoke() || qEnvironmentVariableIsSet("TDX_MULTI");
}

long ShSmoke::residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return 0;
    // The second field counts resident pages, not bytes: 25000 pages of 4096 bytes give 25000 * 4
    // = 100000 KiB.
    return fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

void ShSmoke::watchFirstFrame(QQuickWindow *window, std::function<bool()> usable, std::function<void()> afterwards,
                              std::function<QString()> settle)
{
    if (!window)
        return;
    // Held jointly by both handlers and the queued call; the flags are atomic because the render
    // thread and the main thread may both touch them.
    struct Watch
    {
        std::atomic_bool usableSynced{false};
        std::atomic_bool done{false};
        std::atomic_bool settled{false};
        std::atomic_bool completeShown{false};
        std::function<bool()> usable;
        std::function<void()> afterwards;
        std::function<QString()> settle;
    };
    auto watch = std::make_shared<Watch>();
    watch->usable = std::move(usable);
    watch->afterwards = std::move(afterwards);
    watch->settle = std::move(settle);
    // Both signals may come from the render thread; synchronising holds the main thread, so
    // the state read there is the state the frame shows.
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [watch] {
            // Once usable has answered yes it is not asked again. It is called without a check, so
            // it must not be empty.
            if (!watch->usableSynced.load() && watch->usable())
                watch->usableSynced.store(true);
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [watch, window] {
            // The frame after settle: what it built is on the screen.
            if (watch->settled.load()) {
                if (watch->completeShown.exchange(true))
                    return;
                if (smoke()) {
                    std::printf("tandro-smoke: complete-frame rss-kb=%ld\n", residentKb());
                    std::fflush(stdout);
                }
                if (exitAfterFirstFrame())
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
                return;
            }
            // The order matters: done is set only after a usable frame was synchronised, so
            // earlier swaps leave it false and later ones stop here.
            if (!watch->usableSynced.load() || watch->done.exchange(true))
                return;
            if (smoke()) {
                std::printf("tandro-smoke: first-frame rss-kb=%ld\n", residentKb());
                std::fflush(stdout);
            }
            QMetaObject::invokeMethod(
                window,
                [watch, window] {
                    if (watch->settle) {
                        const QString settled = watch->settle();
                        if (smoke() && !settled.isEmpty()) {
                            std::printf("tandro-smoke: %s\n", qPrintable(settled));
                            std::fflush(stdout);
                        }
                        // A smoke run reports the next frame too, and a quitting one quits after it.
                        if (smoke()) {
                            // Set only after settle has returned, so a frame swapped before that
                            // is not taken for the complete one. The update asks for a frame even
                            // if nothing in the scene changed.
                            watch->settled.store(true);
                            window->update();
                            if (exitAfterFirstFrame())
                                return;
                        }
                    }
                    if (exitAfterFirstFrame()) {
                        QCoreApplication::exit(0);
                        return;
                    }
                    if (watch->afterwards)
                        watch->afterwards();
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}
