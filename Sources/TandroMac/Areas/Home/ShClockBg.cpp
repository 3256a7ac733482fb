/*
 * Keeps the clock picture as a file in its own folder. adopt empties that folder and copies the
 * choice in, and file finds it again by listing, so no path has to be stored elsewhere.
 */
#include "ShClockBg.h"

#include "TdxPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ShClockBg::dir(bool create)
{
    const QString path = TdxPaths::appFile(QStringLiteral("clockbg"));
    if (create)
        TdxPaths::ensureDir(path);
    return path;
}

std::optional<QString> ShClockBg::file()
{
    const QDir folder(dir(false));
    if (!folder.exists())
        return std::nullopt;
    // Without QDir::Hidden the listing leaves out names that begin with ".".
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (!entry.fileName().startsWith(u'.'))
            return entry.absoluteFilePath();
    }
    return std::nullopt;
}

void ShClockBg::clear()
{
    QDir folder(dir(false));
    if (!folder.exists())
        return;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // isDir follows links, so a link to a folder must be told apart: only the link is removed,
        // not the contents it points to.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

QString ShClockBg::adopt(const QString &chosen)
{
    const QString folder = QDir::cleanPath(QFileInfo(dir(true)).absoluteFilePath());
    const QFileInfo source(chosen);
    // This test has to come before clear, which would otherwise delete the very picture that was
    // chosen.
    if (QDir::cleanPath(source.absolutePath()) == folder)
        return source.absoluteFilePath(); // the stored picture itself
    // QFile::copy does not overwrite, so an older picture of the same name must be gone first.
    clear();
    const QString target = folder + u'/' + source.fileName();
    return QFile::copy(source.absoluteFilePath(), target) ? target : source.absoluteFilePath();
}
