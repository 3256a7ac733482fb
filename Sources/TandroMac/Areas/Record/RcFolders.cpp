/*
 * Turns the recording settings into usable folders and manages the files inside a meeting folder.
 * Names, numbers and the description text come from the C functions of the recording core, called
 * through one buffer helper; the methods here check the disk and choose what to do when a call
 * yields nothing. The current recording folder is the base for new meeting folders and the first
 * entry of the roots that get listed. The description file is written and read back here, so both
 * sides must agree on its first line.
 */
#include "RcFolders.h"

#include "RecordingSettings.h"
#include "SettingsStore.h"
#include "TdxPaths.h"
#include "tdx_rc_core.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSaveFile>
#include <QStorageInfo>

#include <vector>

namespace {

// Calls a core function that fills a buffer and returns the number of bytes written. Zero or a
// negative result becomes an empty string, which callers treat as failure. The result is used as a
// length, so it must not exceed the capacity.
template <typename F> QString core(size_t capacity, F &&fn)
{
    std::vector<char> buf(capacity, '\0');
    const int n = fn(buf.data(), buf.size());
    return n <= 0 ? QString() : QString::fromUtf8(buf.data(), n);
}

QString join(const QString &dir, const QString &name)
{
    return QDir(dir).filePath(name);
}

} // namespace

QString RcFolders::defaultFolder()
{
    return join(TdxPaths::documentsDir(), QStringLiteral("Tandro"));
}

QString RcFolders::folder(const SettingsStore &settings)
{
    QString path = RecordingSettings::read(settings).folder;
    // The size check keeps a lone "/" intact, while "/media/rec//" becomes "/media/rec".
    while (path.size() >= 2 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!path.isEmpty()) {
        if (path == QLatin1String("~"))
            path = QDir::homePath();
        else if (path.startsWith(QLatin1String("~/")))
            path = QDir::homePath() + path.mid(1);
        // A relative path, or one that can't be created, falls through to the default folder.
        // "~/Rec" was expanded above and passes; "~other/Rec" was not and falls through.
        if (QDir::isAbsolutePath(path) && ensure(path))
            return QDir::cleanPath(path);
    }
    const QString fallback = defaultFolder();
    // The result is not checked: the default path is returned even when it can't be created, and
    // newMeetingFolder() then reports the failure.
    ensure(fallback);
    return fallback;
}

QStringList RcFolders::roots(const SettingsStore &settings)
{
    // The current folder comes first, so an extra root naming the same place is dropped as the
    // duplicate.
    QStringList out{folder(settings)};
    const QStringList pieces =
        RecordingSettings::read(settings).extraRoots.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &raw : pieces) {
        QString p = raw;
        while (!p.isEmpty() && (p.front() == QLatin1Char(' ') || p.front() == QLatin1Char('\t')))
            p.remove(0, 1);
        while (!p.isEmpty() && (p.back() == QLatin1Char(' ') || p.back() == QLatin1Char('\t')))
            p.chop(1);
        // A root that is not there now, such as an unplugged drive, is skipped for this call but
        // stays in the setting.
        if (p.isEmpty() || !QFileInfo(p).isDir())
            continue;
        const QByteArray u = p.toUtf8();
        bool dup = false;
        for (const QString &have : std::as_const(out))
            dup = dup || tdx_rc_same_path(have.toUtf8().constData(), u.constData()) == 1;
        if (!dup)
            out.append(p);
    }
    return out;
}

void RcFolders::rememberRoot(SettingsStore &settings, const QString &dir)
{
    const QByteArray list = RecordingSettings::read(settings).extraRoots.toUtf8();
    const QByteArray root = dir.toUtf8();
    const QString next =
        core(8192, [&](char *o, size_t s) { return tdx_rc_add_root(list.constData(), root.constData(), 12, o, s); });
    // An empty result means the core gave no list; the stored one is then kept rather than wiped.
    if (!next.isEmpty())
        settings.setValue(RecordingSettings::kExtraRoots, next);
}

std::optional<QString> RcFolders::newMeetingFolder(const SettingsStore &settings, const QString &topic)
{
    const QString root = folder(settings);
    const auto p = nowParts();
    const QByteArray t = topic.toUtf8();
    const QString name = core(2048, [&](char *o, size_t s) {
        return tdx_rc_meeting_folder_name(p[0], p[1], p[2], p[3], p[4], p[5], t.constData(), o, s);
    });
    if (name.isEmpty())
        return std::nullopt;
    const QByteArray n = name.toUtf8();
    QString candidate = join(root, name);
    // The plain name is tried first, then counters 2 to 999.
    for (int counter = 2; QFileInfo::exists(candidate); ++counter) {
        // The writer and the rename replace files of fixed names: an existing meeting folder is
        // never taken over, so no folder comes back once the counters run out.
        if (counter > 999)
            return std::nullopt;
        const QString counted =
            core(2048, [&](char *o, size_t s) { return tdx_rc_with_counter(n.constData(), counter, o, s); });
        if (counted.isEmpty())
            return std::nullopt;
        candidate = join(root, counted);
    }
    // mkdir() makes only the last level, so it fails when the root is missing; ensure() then
    // creates the whole path.
    if (!QDir().mkdir(candidate) && !ensure(candidate))
        return std::nullopt;
    return candidate;
}

bool RcFolders::writeMeetingInfo(const QString &dir, const QString &topic, const QString &meetingId)
{
    auto p = nowParts();
    const QByteArray folderName = QFileInfo(dir).fileName().toUtf8();
    std::array<int32_t, 6> parsed{};
    // The time in the folder's name wins over the clock, so the text and the name agree even when
    // a second passes between them. The values are copied only after a full parse, so a failed one
    // can't mix into the current time.
    if (tdx_rc_parse_folder_name(folderName.constData(), &parsed[0], &parsed[1], &parsed[2], &parsed[3], &parsed[4],
                                 &parsed[5], nullptr, 0) == 1)
        std::copy(parsed.begin(), parsed.end(), p.begin());
    const QByteArray t = topic.toUtf8(), id = meetingId.toUtf8();
    QString text = core(4096, [&](char *o, size_t s) {
        return tdx_rc_info_text(t.constData(), id.constData(), p[0], p[1], p[2], p[3], p[4], p[5], o, s);
    });
    if (text.isEmpty())
        return false;
    text.replace(QStringLiteral("Tandro for Windows"), kRecordedWith);
    // QSaveFile replaces the target only on commit(), so a failed or short write leaves an earlier
    // description file as it was.
    QSaveFile file(join(dir, kInfo));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return file.write(bytes) == bytes.size() && file.commit();
}

QString RcFolders::meetingTopic(const QString &dir)
{
    QFile file(join(dir, kInfo));
    // The file is a few short lines; anything bigger is not ours.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16384)
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark left in place would keep the line from starting with the key.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QString first = text.section(u'\n', 0, 0).trimmed();
    const QString key = QStringLiteral("Topic: ");
    // The line was trimmed, so a "Topic:" with nothing after it no longer matches the key with its
    // space and also gives no topic.
    if (!first.startsWith(key))
        return {};
    const QString topic = first.mid(key.size()).trimmed();
    return topic == u"-" ? QString() : topic;
}

void RcFolders::removeEmptyMeetingFolder(const QString &dir)
{
    // The description file goes first, or the folder would never count as empty. Anything else
    // inside, hidden files included, keeps the folder.
    QFile::remove(join(dir, kInfo));
    QDir d(dir);
    if (d.exists() && d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
        QDir().rmdir(dir);
}

std::optional<qint64> RcFolders::freeSpace(const QString &path)
{
    // Gives the space available to the current user. No value means unknown, which differs from a
    // full drive.
    QStorageInfo info(path);
    if (!info.isValid() || !info.isReady())
        return std::nullopt;
    return info.bytesAvailable();
}

QString RcFolders::nextVideoName(const QString &dir)
{
    std::vector<bool> taken(100000, false);
    const QStringList names =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const int32_t v = tdx_rc_video_number(name.toUtf8().constData());
        if (v >= 1 && v < 100000)
            taken[size_t(v)] = true;
    }
    // Takes the lowest free number, so gaps are filled: with 1 and 3 taken the result is 2.
    int n = 1;
    while (n < 100000 && taken[size_t(n)])
        ++n;
    const QString name = core(64, [&](char *o, size_t s) { return tdx_rc_video_name(n, o, s); });
    return name.isEmpty() ? QStringLiteral("video%1.mp4").arg(n) : name;
}

QString RcFolders::adoptWritingFile(const QString &path)
{
    const QString target = join(QFileInfo(path).absolutePath(), kTdxrec);
    // Without a writing file the earlier recording is all there is: keep it.
    if (!QFileInfo(path).isFile())
        return path;
    // QFile::rename does not overwrite, so an earlier recording of that name is removed first. The
    // new suffix says nothing about the format; RcConverter::container() goes by the file's bytes.
    QFile::remove(target);
    return QFile::rename(path, target) ? target : path;
}

QString RcFolders::initials(const QString &name)
{
    const QByteArray u = name.toUtf8();
    const QString s = core(32, [&](char *o, size_t sz) { return tdx_rc_initials(u.constData(), o, sz); });
    return s.isEmpty() ? QStringLiteral("?") : s;
}

bool RcFolders::ensure(const QString &dir)
{
    return QDir().mkpath(dir) && QFileInfo(dir).isDir();
}

std::array<int, 6> RcFolders::nowParts()
{
    // The clock is read once, so date and time can't fall on different sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}
