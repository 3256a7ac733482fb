/*
 * Builds the list of recordings by scanning the folders under each root and marking those that a
 * recorder is writing or holds for conversion. Folders are matched with recorders through a
 * normalised key, not the raw path. Listing is not purely reading: a leftover writing file is
 * renamed on the way, and video lengths are cached between calls. Deleting and converting go by
 * the marks in the item they are given, while opening a file asks the recorders again.
 */
#include "RcLibrary.h"

#include "RcConvertWindow.h"
#include "RcFolders.h"
#include "RcLocalRecorder.h"
#include "RcRegistry.h"
#include "RcRemux.h"
#include "SettingsStore.h"
#include "TdxLog.h"
#include "Workspace.h"
#include "tdx_rc_core.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

// Used for comparison only, not to open anything: "/Rec/A/" and "/rec/a" give the same key.
QString key(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).toLower();
}

struct Parsed
{
    bool ok = false;
    QString topic;
    QDateTime when;
};

Parsed parse(const QString &name)
{
    Parsed p;
    int32_t v[6] = {};
    char topic[1024];
    const QByteArray u = name.toUtf8();
    // On failure ok stays false and the other fields stay empty, so callers fall back to the
    // folder's own name and time.
    if (tdx_rc_parse_folder_name(u.constData(), &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], topic, sizeof topic) != 1)
        return p;
    p.ok = true;
    p.topic = QString::fromUtf8(topic);
    // Minutes and seconds are capped, so a name holding 75 minutes reads as 59 instead of making
    // the time invalid.
    p.when = QDateTime(QDate(v[0], v[1], v[2]), QTime(v[3], std::min(v[4], 59), std::min(v[5], 59)));
    return p;
}

} // namespace

RcLibrary::RcLibrary(const RcRegistry &registry, SettingsStore &settings, Workspace &(*workspace)())
    : m_registry(registry)
    , m_settings(settings)
    , m_workspace(workspace)
{
}

RcLibrary &RcLibrary::shared()
{
    // Created on first use and not deleted, so it isn't destroyed with the statics at exit.
    static RcLibrary *library = new RcLibrary(RcRegistry::shared(), SettingsStore::shared(), &Workspace::shared);
    return *library;
}

RcLibrary *RcLibrary::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would own the singleton and delete it, though C++ code still
    // uses it.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

QString RcLibrary::folder() const
{
    return RcFolders::folder(m_settings);
}

bool RcLibrary::show(const QString &path)
{
    return m_workspace().open(QUrl::fromLocalFile(path));
}

QString RcLibrary::meetingName(const QString &folder)
{
    // cleanPath() drops a trailing slash, after which fileName() would be empty.
    const QString last = QFileInfo(QDir::cleanPath(folder)).fileName();
    const Parsed p = parse(last);
    return p.ok && !p.topic.isEmpty() ? p.topic : last;
}

QList<RcLibraryItem> RcLibrary::items()
{
    // Both sets hold folder keys. A folder can be in both when it has a stopped recording and a
    // running one; item() then lets live win.
    QSet<QString> live, waiting;
    for (RcLocalRecorder *r : m_registry.recorders()) {
        if (r->hasWriter() && !r->dir().isEmpty())
            live.insert(key(r->dir()));
        for (const QString &p : r->pending())
            waiting.insert(key(QFileInfo(p).absolutePath()));
    }
    QList<RcLibraryItem> out;
    for (const QString &root : RcFolders::roots(m_settings)) {
        const QFileInfoList entries = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo &e : entries) {
            // Not every file system records a creation time. Without one, and without a date in
            // the name, the item stays undated.
            const QDateTime born = e.birthTime();
            const std::optional<QDateTime> created = born.isValid() ? std::optional(born) : std::nullopt;
            const QString k = key(e.absoluteFilePath());
            if (auto it = item(e.absoluteFilePath(), created, live.contains(k), waiting.contains(k)))
                out.append(*it);
        }
    }
    // Newest first. Undated items compare as an invalid date and so end up behind the dated ones.
    std::stable_sort(out.begin(), out.end(), [](const RcLibraryItem &a, const RcLibraryItem &b) {
        return a.date.value_or(QDateTime()) > b.date.value_or(QDateTime());
    });
    return out;
}

std::optional<RcLibraryItem> RcLibrary::item(const QString &folder, const std::optional<QDateTime> &created, bool live,
                                             bool waiting)
{
    RcLibraryItem it;
    QString writing;
    int best = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &f : files) {
        // A link adds neither to the size nor to the recordings, since its data lies elsewhere.
        if (!f.isFile() || f.isSymLink())
            continue;
        it.size += f.size();
        const int n = tdx_rc_video_number(f.fileName().toUtf8().constData());
        // The lowest video number represents the folder: with video3.mp4 and video2.mp4 present,
        // the latter is used.
        if (n > 0 && (best == 0 || n < best)) {
            it.mp4 = f.absoluteFilePath();
            best = n;
        }
        const QString lower = f.fileName().toLower();
        if (it.tdxrec.isEmpty() && lower.endsWith(QLatin1String(".tdxrec")))
            it.tdxrec = f.absoluteFilePath();
        if (lower == QLatin1String("tandro_0.mp4") || lower == QLatin1String("tandro_0.mov"))
            writing = f.absoluteFilePath();
    }
    // A writing file that no recorder holds was left by a run that ended without finishing it, and
    // takes its final name here. While live it must keep its name, because the writer still uses
    // it.
    if (it.tdxrec.isEmpty() && !writing.isEmpty())
        it.tdxrec = live ? writing : RcFolders::adoptWritingFile(writing);
    if (it.mp4.isEmpty() && it.tdxrec.isEmpty())
        return std::nullopt;
    const QString last = QFileInfo(folder).fileName();
    const Parsed p = parse(last);
    it.name = p.ok && !p.topic.isEmpty() ? p.topic : last;
    // The date in the name comes before the creation time, which is new when a folder is copied.
    it.date = p.ok && p.when.isValid() ? std::optional(p.when) : created;
    if (!it.mp4.isEmpty())
        it.duration = length(it.mp4);
    it.fileURL = it.mp4.isEmpty() ? it.tdxrec : it.mp4;
    it.id = folder;
    it.folder = folder;
    it.isRecordingNow = live;
    it.convertsWhenMeetingEnds = waiting && !live;
    return it;
}

std::optional<double> RcLibrary::length(const QString &path)
{
    // The size is part of the cache key, so a file that grew or was replaced is probed again.
    const QString k = path + u'|' + QString::number(QFileInfo(path).size());
    auto found = m_durations.constFind(k);
    if (found == m_durations.constEnd()) {
        const RcRemux::Probe p = RcRemux::probe(path);
        // Zero stands for an unknown length and is cached too, so an unreadable file isn't probed
        // at every listing.
        found = m_durations.insert(k, p.seconds && std::isfinite(*p.seconds) && *p.seconds > 0 ? *p.seconds : 0.0);
    }
    return *found > 0 ? std::optional(*found) : std::nullopt;
}

bool RcLibrary::remove(const RcLibraryItem &item)
{
    if (item.isRecordingNow || item.convertsWhenMeetingEnds)
        return false;
    // The whole meeting folder goes to the Trash, with everything in it.
    const bool moved = QFile::moveToTrash(item.folder);
    TdxLog::line(QStringLiteral("lrec: delete ") + item.folder +
                 (moved ? QStringLiteral(" - moved to the Trash") : QStringLiteral(" - failed")));
    if (moved)
        emit shared().changed();
    return moved;
}

void RcLibrary::reveal(const RcLibraryItem &item)
{
    // The file manager is asked for the folder; selecting a file in it is not portable.
    show(item.folder);
}

void RcLibrary::convert(const RcLibraryItem &item)
{
    if (!item.tdxrec.isEmpty() && !item.isRecordingNow && !item.convertsWhenMeetingEnds)
        open(item.tdxrec);
}

bool RcLibrary::open(const QString &path)
{
    // Any .tdxrec is accepted, but an mp4 or mov only under the writer's own name, so a converted
    // video1.mp4 returns false. True means the request was dealt with, even if only a message
    // appeared or a window already handles the file.
    const QString name = QFileInfo(path).fileName().toLower();
    if (!name.endsWith(QLatin1String(".tdxrec")) && name != QLatin1String("tandro_0.mp4") &&
        name != QLatin1String("tandro_0.mov"))
        return false;
    if (!QFileInfo(path).isFile())
        return false;
    const QString k = key(QFileInfo(path).absolutePath());
    // Folders are compared, not files: an older recording in a folder being written to also has to
    // wait.
    for (RcLocalRecorder *r : m_registry.recorders())
        if (r->hasWriter() && key(r->dir()) == k) {
            TdxLog::line(QStringLiteral("lrec: not converted, still recording - ") + path);
            RcConvertWindow::tell(QStringLiteral("Convert Meeting Recording"),
                                  QStringLiteral("This recording is still running. It is converted when the meeting "
                                                 "ends."),
                                  *this, m_settings);
            return true;
        }
    TdxLog::line(QStringLiteral("lrec: convert window for ") + path);
    RcConvertWindow::show({path}, false, *this, m_settings, [this] { emit changed(); });
    return true;
}
