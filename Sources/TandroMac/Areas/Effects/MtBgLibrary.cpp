/*
 * Looks up library backgrounds, resolves their keys to files and downloads what is missing. The
 * size of a file on disk is the sole record of what is present, so lookups and downloads agree
 * through the same minimum sizes. fetchMissing() admits one fill per process and starts the
 * coroutine fill(), which awaits download() for one file at a time and announces progress through
 * notifier(). The two flags behind that gate are shared state under g_lock.
 */
#include "MtBgLibrary.h"

#include "Api.h"
#include "CameraSettings.h"
#include "SettingsFields.h"
#include "TdxCappedGet.h"
#include "TdxLog.h"
#include "TdxPaths.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

#include <mutex>

namespace {

std::mutex g_lock;
// True while fill() runs; it clears this itself at the end.
bool g_fetching = false;
// Stays true after the fill, even if downloads failed, so later calls to fetchMissing() do not try
// again.
bool g_tried = false;

// A missing file counts as 0 bytes, so one comparison with a minimum rejects both missing and
// undersized files.
qint64 sizeOf(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

QString picturePath(const MtBgEntry &e)
{
    return MtBgLibrary::dir() + u'/' + e.id + QStringLiteral(".jpg");
}

QString thumbPath(const MtBgEntry &e)
{
    return MtBgLibrary::dir() + u'/' + e.id + QStringLiteral(".thumb.jpg");
}

} // namespace

// The id is at once the file name on the service, the file name on disk and the part after "lib:"
// in the saved setting. Changing one leaves an existing choice that find() no longer resolves.
const QList<MtBgEntry> &MtBgLibrary::entries()
{
    using S = MtBgSection;
    static const QList<MtBgEntry> table{
        {QStringLiteral("in-living"), QStringLiteral("Living room"), S::indoors},
        {QStringLiteral("in-library"), QStringLiteral("Library"), S::indoors},
        {QStringLiteral("in-city"), QStringLiteral("City view"), S::indoors},
        {QStringLiteral("in-wood"), QStringLiteral("Wood panels"), S::indoors},
        {QStringLiteral("in-brick"), QStringLiteral("Brick loft"), S::indoors},
        {QStringLiteral("in-lattice"), QStringLiteral("Lattice room"), S::indoors},
        {QStringLiteral("ad-lake"), QStringLiteral("Mountain lake"), S::adventure},
        {QStringLiteral("ad-stars"), QStringLiteral("Starry desert"), S::adventure},
        {QStringLiteral("ad-beach"), QStringLiteral("Beach"), S::adventure},
        {QStringLiteral("ad-forest"), QStringLiteral("Forest"), S::adventure},
        {QStringLiteral("ad-clouds"), QStringLiteral("Above the clouds"), S::adventure},
        {QStringLiteral("ar-waves"), QStringLiteral("Violet waves"), S::artistic},
        {QStringLiteral("ar-ribbons"), QStringLiteral("Gold ribbons"), S::artistic},
        {QStringLiteral("ar-pastel"), QStringLiteral("Soft pastel"), S::artistic},
        {QStringLiteral("ar-emerald"), QStringLiteral("Emerald pattern"), S::artistic},
        {QStringLiteral("ar-watercolor"), QStringLiteral("Watercolour"), S::artistic},
        {QStringLiteral("ar-arches"), QStringLiteral("Paper arches"), S::artistic},
        {QStringLiteral("ar-leaves"), QStringLiteral("Paper leaves"), S::artistic},
        {QStringLiteral("ar-folds"), QStringLiteral("Paper folds"), S::artistic},
        {QStringLiteral("ar-arabesque"), QStringLiteral("Teal ornament"), S::artistic},
        {QStringLiteral("ar-tiles"), QStringLiteral("Blue tiles"), S::artistic},
    };
    return table;
}

std::optional<MtBgSection> MtBgLibrary::sectionOf(int raw)
{
    // The bounds follow the values of MtBgSection, 0 to 3, and must move with them.
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return MtBgSection(raw);
}

QString MtBgLibrary::dir()
{
    return TdxPaths::appSupport() + QStringLiteral("/backgrounds");
}

std::optional<MtBgEntry> MtBgLibrary::find(const QString &key)
{
    if (!key.startsWith(QLatin1String("lib:")))
        return std::nullopt;
    // Drops the four characters of "lib:", so "lib:ar-tiles" looks for "ar-tiles". The match is
    // exact, including case.
    const QString id = key.mid(4);
    for (const MtBgEntry &e : entries())
        if (e.id == id)
            return e;
    return std::nullopt;
}

bool MtBgLibrary::picturePresent(const MtBgEntry &entry)
{
    // Strictly greater: a file of exactly 51200 bytes is not present. download() refuses the same
    // sizes, so a file it has kept passes here.
    return sizeOf(picturePath(entry)) > kPictureMin;
}

QString MtBgLibrary::fileFor(const QString &key, bool thumb)
{
    const auto e = find(key);
    if (!e)
        return {};
    if (thumb && sizeOf(thumbPath(*e)) > kThumbMin)
        return thumbPath(*e);
    if (picturePresent(*e))
        return picturePath(*e);
    return {};
}

// bgImage is written only together with mode 2. Blur and off leave the earlier picture key in
// place, so readers must check the mode before they trust the key. Mode 2 with an empty key ends
// as off.
void MtBgLibrary::chooseBackground(SettingsStore &s, int mode, const QString &image)
{
    const auto &fields = CameraSettings::fields();
    if (mode == 1) {
        fields.write(s, &CameraSettings::bgMode, 1);
    } else if (mode == 2 && !image.isEmpty()) {
        fields.write(s, &CameraSettings::bgMode, 2);
        fields.write(s, &CameraSettings::bgImage, image);
    } else {
        fields.write(s, &CameraSettings::bgMode, 0);
    }
}

MtBgLibrary &MtBgLibrary::notifier()
{
    // Never deleted, so signals can be connected and emitted without regard to the order in which
    // statics are destroyed.
    static MtBgLibrary *one = new MtBgLibrary;
    return *one;
}

void MtBgLibrary::resetForTests()
{
    std::lock_guard guard(g_lock);
    g_fetching = false;
    g_tried = false;
}

void MtBgLibrary::fetchMissing()
{
    {
        // The guard ends before fill() is called. The coroutine runs at once up to its first wait,
        // and with nothing to download it reaches its own lock of g_lock in the same call; a
        // std::mutex still held here would deadlock.
        std::lock_guard guard(g_lock);
        if (g_fetching || g_tried)
            return;
        g_fetching = g_tried = true;
    }
    // Downloads run one at a time off the event loop's waits, so a meeting's work goes first.
    fill();
}

QCoro::Task<void> MtBgLibrary::fill()
{
    TdxPaths::ensureDir(dir());
    // Thumbnails arrive without a changed(), since a tile is listed only once its full picture is
    // present. The loop may hold references across the waits because entries() returns a static
    // table.
    for (const MtBgEntry &e : entries())
        if (sizeOf(thumbPath(e)) <= kThumbMin)
            co_await download(e.id + QStringLiteral(".thumb.jpg"), thumbPath(e), kThumbMin);
    int fetched = 0;
    for (const MtBgEntry &e : entries()) {
        if (picturePresent(e))
            continue;
        const bool ok = co_await download(e.id + QStringLiteral(".jpg"), picturePath(e), kPictureMin);
        if (ok) {
            ++fetched;
            emit notifier().changed();
        }
    }
    {
        // Cleared before fillFinished() is emitted, so a listener finds the fill already over.
        std::lock_guard guard(g_lock);
        g_fetching = false;
    }
    int present = 0;
    // Counted anew from disk, so pictures from earlier runs or from fetchOne() are included while
    // `fetched` covers this fill alone.
    for (const MtBgEntry &e : entries())
        present += picturePresent(e) ? 1 : 0;
    TdxLog::line(QStringLiteral("effects: background library - %1 picture(s) fetched, %2 of %3 on this computer")
                     .arg(fetched)
                     .arg(present)
                     .arg(entries().size()));
    emit notifier().fillFinished();
}

// The entry is taken by value: a reference could dangle once the coroutine has suspended and its
// caller moved on. The result goes to the awaiting caller; no changed() is emitted.
QCoro::Task<bool> MtBgLibrary::fetchOne(MtBgEntry entry)
{
    if (picturePresent(entry))
        co_return true;
    TdxPaths::ensureDir(dir());
    const bool ok = co_await download(entry.id + QStringLiteral(".jpg"), picturePath(entry), kPictureMin);
    co_return ok;
}

// Resolves to true only when the complete file is in place. Network errors, a status other than
// 200 and bodies of `min` bytes or fewer all give false and leave an existing destination
// untouched.
QCoro::Task<bool> MtBgLibrary::download(QString name, QString destination, qint64 min)
{
    const QUrl url(Api::base() + QStringLiteral("/backgrounds/") + QString::fromLatin1(QUrl::toPercentEncoding(name)));
    if (!url.isValid() || name.isEmpty())
        co_return false;
    QNetworkRequest request(url);
    request.setTransferTimeout(int(Api::timeout().count()));
    const TdxCappedBody got = co_await tdxCappedGet(Api::network(), request, kMaxBytes);
    // Only this refusal is logged; the other failures show up just in the totals fill() writes.
    if (got.outcome == TdxCappedBody::Outcome::TooLarge) {
        TdxLog::line(QStringLiteral("effects: background library - %1 is larger than %2 MB, not kept")
                         .arg(name)
                         .arg(kMaxBytes / (1024 * 1024)));
        co_return false;
    }
    if (got.outcome != TdxCappedBody::Outcome::Ok || got.status != 200)
        co_return false;
    const QByteArray &body = got.body;
    if (body.size() <= min)
        co_return false;
    // Written beside the destination and moved over it whole: a reader never sees half a file.
    QSaveFile out(destination);
    // Leaving without commit() discards the temporary file, so a full disk or a short write does
    // not damage the destination.
    if (!out.open(QIODevice::WriteOnly) || out.write(body) != body.size())
        co_return false;
    co_return out.commit();
}
