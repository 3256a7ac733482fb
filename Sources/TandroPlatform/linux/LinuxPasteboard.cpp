/*
 * Reads and writes the application's clipboard and counts its changes; without a GUI application,
 * reads are empty and writes do nothing.
 */
#include "LinuxPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {
// Without a GUI application there is no clipboard.
QClipboard *appClipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
} // namespace

QString LinuxPasteboard::text() const
{
    QClipboard *clipboard = appClipboard();
    return clipboard ? clipboard->text() : QString();
}

quint64 LinuxPasteboard::changeCount() const
{
    QClipboard *clipboard = appClipboard();
    // Counting starts with the first call that finds a clipboard, so only the difference between
    // two calls has a meaning.
    if (clipboard && !m_watch) {
        m_watch = std::make_unique<QObject>();
        QObject::connect(clipboard, &QClipboard::dataChanged, m_watch.get(), [this] { ++m_changes; });
    }
    return m_changes;
}

void LinuxPasteboard::setText(const QString &text)
{
    QClipboard *clipboard = appClipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    clipboard->setText(text);
}
