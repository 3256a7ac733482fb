#include "LinuxPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

void LinuxPasteboard::setText(const QString &text)
{
    // Without a GUI application there is no clipboard to write to.
    QClipboard *clipboard =
        qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return;
    clipboard->clear();
    clipboard->setText(text);
}
