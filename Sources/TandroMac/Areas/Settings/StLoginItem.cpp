/*
 * Turns starting at login on or off by writing or deleting one autostart entry, and reads that
 * file back to tell the state. set builds the text around the running program's path as quoted by
 * execLine, while enabled goes by the file and two of its keys, so nothing is held in memory.
 */
#include "StLoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

QString StLoginItem::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/tandro.desktop");
}

QString StLoginItem::execLine(const QString &program)
{
    // Inside double quotes a desktop entry reserves the quote, backquote, dollar and backslash.
    QString quoted;
    // For the path /opt/a$b this loop gives /opt/a\$b, and the doubling below makes it /opt/a\\$b.
    // A backslash in the path ends up as four.
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // The entry's own escape of a backslash comes on top of the quoting's; a field code
    // character is doubled.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

bool StLoginItem::set(bool on)
{
    const QString path = entryPath();
    // An entry that is already absent counts as success.
    if (!on)
        return !QFileInfo::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The old entry is replaced at commit, which returns false after a failed write, so the result
    // of write needs no check of its own.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Tandro\nComment=Meeting reminders "
                                        "and chat notifications\nExec=") +
                         execLine(QCoreApplication::applicationFilePath()) +
                         QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    file.write(text.toUtf8());
    return file.commit();
}

bool StLoginItem::enabled()
{
    const QString path = entryPath();
    if (!QFileInfo::exists(path))
        return false;
    QSettings entry(path, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    // A missing key reads as empty text and matches neither value, so an entry without these keys
    // counts as on.
    const auto off = [&](const QString &key, const QString &value) {
        return entry.value(key).toString().trimmed().compare(value, Qt::CaseInsensitive) == 0;
    };
    return !off(QStringLiteral("Hidden"), QStringLiteral("true")) &&
           !off(QStringLiteral("X-GNOME-Autostart-enabled"), QStringLiteral("false"));
}
