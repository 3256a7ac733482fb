/*
 * Fetches one recording over HTTP into a part file and renames it once its digest matches. start()
 * opens the part, sends the request and connects the reply; received() appends arriving chunks,
 * and done() drains the rest, verifies the whole file and moves it. Once start() has returned
 * true, an error goes through fail(), which releases the reply and decides whether the part
 * survives. The static s_busy spans all instances, while m_reply marks the instance that holds the
 * running download.
 */
#include "PgRecDownload.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QUrl>

namespace {

constexpr int kMaxName = 80;

bool unsafe(QChar c)
{
    return c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c);
}

} // namespace

PgRecDownload::PgRecDownload(QObject *parent)
    : QObject(parent)
{
}

PgRecDownload::~PgRecDownload()
{
    // Only the instance with a live reply clears s_busy, so destroying an idle one leaves
    // another's download marked as running. The disconnect comes first because abort() emits
    // finished, which would call done() during destruction. The part file stays on disk for a
    // later attempt.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        s_busy = false;
    }
}

QString PgRecDownload::namePart(const QString &title)
{
    // Runs of spaces and forbidden characters collapse to one space, and leading ones vanish:
    // "a/b: c" becomes "a b c".
    QString out;
    for (const QChar c : title) {
        if (unsafe(c) || c == u' ') {
            if (!out.isEmpty() && !out.endsWith(u' '))
                out += u' ';
        } else {
            out += c;
        }
    }
    // Trimming follows the cut because cutting at 80 can leave a space or dot at the end. A title
    // with nothing left becomes "Recording".
    out = out.left(kMaxName);
    while (out.endsWith(u' ') || out.endsWith(u'.'))
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("Recording") : out;
}

QString PgRecDownload::baseName(const QString &title, const QDate &day)
{
    return QStringLiteral("Tandro - ") + namePart(title) + QStringLiteral(" - ") +
           day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString PgRecDownload::destination(const QString &folder, const QString &base)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(base + QStringLiteral(".mp4"));
    for (int n = 2; n <= 99 && QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(base + QStringLiteral(" (%1).mp4").arg(n));
    return candidate;
}

QString PgRecDownload::downloadsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

bool PgRecDownload::start(const QString &url, const QString &folder, const QString &base)
{
    const QUrl link(url, QUrl::StrictMode);
    // The refusals up to the open below return false without emitting finished, so the caller must
    // handle the return value itself.
    if (s_busy || !link.isValid() || (link.scheme() != u"http" && link.scheme() != u"https") || folder.isEmpty())
        return false;
    if (!QDir().mkpath(folder))
        return false;
    m_folder = folder;
    m_base = base;
    m_part.setFileName(QDir(folder).filePath(base + QStringLiteral(".mp4.part")));
    // ReadWrite does not truncate, so bytes from an earlier attempt with the same base name
    // survive and their count becomes the resume offset.
    if (!m_part.open(QIODevice::ReadWrite))
        return false;
    m_resumeFrom = m_part.size();
    m_part.seek(m_resumeFrom);
    QNetworkRequest request(link);
    if (m_resumeFrom > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_resumeFrom) + '-');
    s_busy = true;
    m_checkedStatus = false;
    m_progress = 0;
    m_reply = m_net.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &PgRecDownload::received);
    connect(m_reply, &QNetworkReply::finished, this, &PgRecDownload::done);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 got, qint64 total) {
        // A ranged reply counts only its own bytes, so the offset is added to both sides: resuming
        // at 40 with 30 of 60 received gives 70/100, or 0.7.
        m_progress = total > 0 ? double(m_resumeFrom + got) / double(m_resumeFrom + total) : 0;
        emit changed();
    });
    emit changed();
    return true;
}

void PgRecDownload::received()
{
    if (!m_reply)
        return;
    // Status and range are judged once per reply, before any byte is written, so an error page
    // never reaches the part file.
    if (!m_checkedStatus) {
        m_checkedStatus = true;
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status == 200 && m_resumeFrom > 0) {
            // The server sent the whole file again: start the part over.
            m_resumeFrom = 0;
            if (!m_part.resize(0) || !m_part.seek(0))
                return fail(QStringLiteral("the download could not be written"), false);
        } else if (status == 206) {
            // The reply must begin exactly where the part ends: for an offset of 500 the header
            // has to start with "bytes 500-". Appending any other range would corrupt the file.
            const QByteArray range = m_reply->rawHeader("Content-Range");
            if (!range.startsWith("bytes " + QByteArray::number(m_resumeFrom) + '-'))
                return fail(QStringLiteral("the server sent another part of the file"), false);
        } else if (status != 200) {
            return fail(QStringLiteral("the server refused the download (HTTP %1)").arg(status), true);
        }
    }
    const QByteArray chunk = m_reply->readAll();
    if (m_part.write(chunk) != chunk.size() || !m_part.flush())
        fail(QStringLiteral("the download could not be written (the disk may be full)"), false);
}

void PgRecDownload::done()
{
    if (!m_reply)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        // What arrived stays in the part file; the next download goes on from there.
        return fail(m_reply->errorString(), true);
    }
    // Picks up bytes not yet read and checks the status if no readyRead came. It may call fail(),
    // which clears m_reply, hence the second test.
    received();
    if (!m_reply)
        return;
    const QByteArray expected = m_reply->rawHeader("X-Checksum-Sha256");
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // Hashing restarts at byte 0, so bytes kept from earlier attempts are covered too. A mismatch
    // below deletes the part; otherwise the next attempt would resume on top of bad data.
    if (!m_part.seek(0) || !digest.addData(&m_part))
        return fail(QStringLiteral("the download could not be read back"), false);
    if (m_part.size() <= 0)
        return fail(QStringLiteral("the download is empty"), false);
    if (!expected.isEmpty() && digest.result().toHex() != expected.toLower())
        return fail(QStringLiteral("the download does not match the recording"), false);
    m_part.close();
    const QString dest = destination(m_folder, m_base);
    if (!QFile::rename(m_part.fileName(), dest))
        return fail(QStringLiteral("the download could not be moved to %1").arg(dest), false);
    m_reply->deleteLater();
    m_reply = nullptr;
    // State is reset before the signals go out, so a slot connected to finished can start the next
    // download at once.
    s_busy = false;
    m_progress = 1;
    emit changed();
    emit finished(dest, QString());
}

void PgRecDownload::fail(const QString &why, bool keepPart)
{
    // Disconnecting before abort() keeps its finished signal from re-entering done().
    // deleteLater() is needed because this can run inside a slot called by the reply itself.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    m_part.close();
    if (!keepPart)
        m_part.remove();
    s_busy = false;
    emit changed();
    emit finished(QString(), why);
}
