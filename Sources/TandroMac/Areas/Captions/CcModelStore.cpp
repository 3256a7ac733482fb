/*
 * Fetches speech models to disk and records which ones passed their digest check. User downloads
 * and the background fetch share one slot, m_model: takeSlot() claims it, startWorker() goes to
 * trySource() or straight to verify(), and finish() frees it. During a transfer onResponse() opens
 * the partial file, onData() appends to it, and onTransferDone() picks verify(), the second source
 * or the end. The background chain wraps the same path in a queue with retries and a speed limit.
 * Hashing runs on detached threads that post their results back to the application's thread.
 */
#include "CcModelStore.h"

#include "TdxLog.h"
#include "TdxPaths.h"
#include "TdxShot.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <thread>
#include <utility>

namespace {

const QString kCancelled = QStringLiteral("cancelled");
// The background fetch stays below about 2.6 MB/s.
constexpr int kAutoSlowMs = 25;
// Bytes taken between two pauses: 65536 every 25 ms is at most 2621440 a second.
constexpr qint64 kThrottleBytes = 65536;

// Rounds to the nearest whole unit of 1048576 bytes: 59707625 gives 57.
QString sizeMb(qint64 bytes)
{
    return QString::number((bytes + 524288) / 1048576);
}

} // namespace

CcModelStore::CcModelStore(QList<CcModelInfo> models, QList<QUrl> sources, QObject *parent)
    : QObject(parent)
    , m_models(std::move(models))
    , m_sources(std::move(sources))
    , m_net(new QNetworkAccessManager(this))
    , m_verified(m_models.size(), false)
    , m_cores(QThread::idealThreadCount())
{
    // Downloads keep no cookies and no cache.
    m_net->setCookieJar(nullptr);
    m_net->setCache(nullptr);
}

CcModelStore::~CcModelStore()
{
    // A hashing thread polls this flag between chunks and ends soon; its posted result then finds
    // the QPointer empty.
    if (m_cancel)
        m_cancel->store(true);
    if (m_reply)
        m_reply->abort();
}

CcModelStore &CcModelStore::shared()
{
    static CcModelStore *store = new CcModelStore(catalogue(), catalogueSources());
    return *store;
}

// The order matters: autoFetch() addresses the entries by position, smallest first, and indexOf()
// falls back to the first one.
QList<CcModelInfo> CcModelStore::catalogue()
{
    const QString revision = QStringLiteral("/ggerganov/whisper.cpp/resolve/5359861c739e955e79d9a303bcbc70fb988958b1/");
    // The digests are those published for the files at that revision.
    auto row = [&](const char *id, const char *label, const char *file, const char *sha256, qint64 bytes) {
        return CcModelInfo{QString::fromLatin1(id),
                           QString::fromUtf8(label),
                           QString::fromLatin1(file),
                           revision + QString::fromLatin1(file),
                           QString::fromLatin1(sha256),
                           bytes};
    };
    return {row("base", "Fast (57 MB)", "ggml-base-q5_1.bin",
                "422f1ae452ade6f30a004d7e5c6a43195e4433bc370bf23fac9cc591f01a8898", 59707625),
            row("small", "More accurate (181 MB)", "ggml-small-q5_1.bin",
                "ae85e4a935d7a567bd102fe55afc16bb595bdb618e11b2fc7591bc08120411bb", 190085487),
            row("turbo", "Most accurate, for a fast PC (547 MB)", "ggml-large-v3-turbo-q5_0.bin",
                "394221709cd5ad1f40c46e6031ca61bce88931e6e088c188294c6d5a55ffa7e2", 574041195)};
}

QList<QUrl> CcModelStore::catalogueSources()
{
    // For development and tests: TANDRO_MODEL_SOURCES names the two hosts, separated by a space.
    const QStringList given = qEnvironmentVariable("TANDRO_MODEL_SOURCES").split(u' ', Qt::SkipEmptyParts);
    // Any other number of entries is ignored. The order decides the URL path that trySource()
    // builds for each host.
    if (given.size() == 2)
        return {QUrl(given.at(0)), QUrl(given.at(1))};
    return {QUrl(QStringLiteral("https://tandro.app")), QUrl(QStringLiteral("https://huggingface.co"))};
}

QString CcModelStore::modelDir()
{
    return TdxPaths::appSupport() + QStringLiteral("/models");
}

QString CcModelStore::modelPath(int index, bool part) const
{
    if (m_models.isEmpty())
        return {};
    return modelDir() + QLatin1Char('/') + m_models.at(validIndex(index)).file +
           (part ? QStringLiteral(".part") : QString());
}

// A missing file or a folder gives -1 rather than 0, so an absent file cannot pass for an empty
// one.
qint64 CcModelStore::fileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() ? info.size() : -1;
}

// Reads in chunks of 1 MiB, so a large model is never held in memory whole, and cancel is asked
// before each chunk. No value means the file could not be opened, the work was cancelled or a read
// failed.
std::optional<QString> CcModelStore::sha256(const QString &path, const std::function<bool()> &cancel)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (;;) {
        if (cancel && cancel())
            return std::nullopt;
        const QByteArray chunk = file.read(1048576);
        if (chunk.isEmpty())
            break;
        hash.addData(chunk);
    }
    // An empty chunk ends the loop at the end of the file and on an error alike; without this test
    // a broken read would still yield a digest.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

int CcModelStore::indexOf(const QString &id) const
{
    for (int i = 0; i < m_models.size(); ++i)
        if (m_models.at(i).id == id)
            return i;
    return 0;
}

bool CcModelStore::modelOnDisk(int index) const
{
    return index >= 0 && index < m_models.size() && fileSize(modelPath(index, false)) == m_models.at(index).bytes;
}

bool CcModelStore::isVerified(int index) const
{
    return index >= 0 && index < m_verified.size() && m_verified.at(index);
}

// Returns before the download ends; the outcome arrives with finished(). An index out of range or
// a model already on disk is ignored without a signal.
void CcModelStore::download(int index)
{
    if (index < 0 || index >= m_models.size() || modelOnDisk(index))
        return;
    if (m_model >= 0) {
        // One download at a time; the background fetch serves this wish before its next model.
        if (m_autoRunning && m_model != index)
            m_userWant = index;
        return;
    }
    takeSlot(index, false, 0);
    const CcModelInfo &info = m_models.at(index);
    TdxLog::line(QStringLiteral("local captions: downloading %1 (%2 MB) from %3, then %4")
                     .arg(info.file, sizeMb(info.bytes), m_sources.value(0).host(), m_sources.value(1).host()));
    startWorker();
}

// The one download slot; the previous download's error goes with it.
void CcModelStore::takeSlot(int index, bool automatic, int slowMs)
{
    m_model = index;
    m_verifying = false;
    m_have = 0;
    m_error.clear();
    m_errorModel = -1;
    m_auto = automatic;
    m_slowMs = slowMs;
    // A new flag for each download: a thread may still hold the old one, and a cancelled job must
    // not be revived.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    emit changed();
}

void CcModelStore::startWorker()
{
    const CcModelInfo &info = m_models.at(m_model);
    if (info.sha256.isEmpty()) {
        // Reported as the end of a download, never from inside the request.
        QMetaObject::invokeMethod(
            this, [this] { finish(QStringLiteral("The speech model could not be downloaded.")); },
            Qt::QueuedConnection);
        return;
    }
    QDir().mkpath(modelDir());
    // partialSize() has removed anything larger, so this means exactly complete, as after a
    // cancelled verification. No bytes are left to ask a server for, only the digest is still
    // open.
    if (partialSize() >= info.bytes)
        verify();
    else
        trySource(0);
}

// Only raises the flag. onData() or the hashing thread notices it later and finish() then frees
// the slot, so the download still counts as active on return.
void CcModelStore::stop()
{
    if (m_cancel)
        m_cancel->store(true);
}

// Checks the contents of an installed file, where modelOnDisk() compares only the size. A success
// is kept in m_verified and not hashed again. The model in the download slot is left alone, since
// verify() may be replacing that file.
void CcModelStore::checkInstalled(int index)
{
    if (index < 0 || index >= m_models.size() || isVerified(index) || checking(index) || m_model == index ||
        !modelOnDisk(index))
        return;
    m_checking.append(index);
    emit changed();
    const QString path = modelPath(index, false);
    const QString want = m_models.at(index).sha256;
    // The thread gets copies and a QPointer instead of this, as the store may go while a large
    // file is hashed. The pointer is read only in the posted call, on the application's thread.
    QPointer<CcModelStore> self(this);
    std::thread([self, index, path, want] {
        const auto digest = sha256(path);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, index, path, want, digest] {
                if (!self)
                    return;
                self->m_checking.removeAll(index);
                const bool ok = digest && !want.isEmpty() && *digest == want;
                if (ok) {
                    self->m_verified[index] = true;
                } else {
                    QFile::remove(path);
                    TdxLog::line(QStringLiteral("local captions: %1 did not match its sha256 and was deleted")
                                     .arg(self->m_models.at(index).file));
                    self->m_error = QStringLiteral(
                        "The speech model on this computer was damaged and has been deleted. Download it again.");
                    self->m_errorModel = index;
                }
                emit self->changed();
                emit self->checked(index, ok);
            },
            Qt::QueuedConnection);
    }).detach();
}

// Refused while the model is being downloaded or checked, so that those steps do not lose their
// file midway. The partial file goes too, so a later download starts at zero.
bool CcModelStore::removeModel(int index)
{
    if (index < 0 || index >= m_models.size() || m_model == index || checking(index))
        return false;
    QFile::remove(modelPath(index, false));
    QFile::remove(modelPath(index, true));
    m_verified[index] = false;
    emit changed();
    return true;
}

// The partial file's size; one larger than the model cannot be a prefix of it and goes.
qint64 CcModelStore::partialSize()
{
    const QString part = modelPath(m_model, true);
    qint64 size = std::max<qint64>(fileSize(part), 0);
    if (size > m_models.at(m_model).bytes) {
        QFile::remove(part);
        size = 0;
    }
    m_have = size;
    return size;
}

void CcModelStore::trySource(int source)
{
    m_source = source;
    // Still holds the first source's error when the second one is tried, and onData() does nothing
    // while it is set.
    m_transferError.clear();
    const CcModelInfo &info = m_models.at(m_model);
    // Measured again, so the second source resumes where the first broke off.
    partialSize();
    QUrl url = m_sources.value(source);
    if (url.isValid())
        url.setPath(source == 0 ? QStringLiteral("/downloads/models/") + info.file : info.urlPath);
    if (!url.isValid() || url.isEmpty()) {
        sourceFailed(QStringLiteral("The speech model could not be downloaded."));
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tandro"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(60000);
    // With 1000 bytes on disk this asks for bytes=1000-, the rest of the file. Without a partial
    // file no range is sent.
    if (m_have >= 1)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_have) + '-');
    m_reply = m_net->get(request);
    m_sinceSleep = 0;
    m_paused = false;
    m_draining = false;
    if (m_slowMs > 0)
        m_reply->setReadBufferSize(kThrottleBytes); // the pauses hold the sender back too
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &CcModelStore::onResponse);
    connect(m_reply, &QNetworkReply::readyRead, this, &CcModelStore::onData);
    connect(m_reply, &QNetworkReply::finished, this, &CcModelStore::onTransferDone);
}

void CcModelStore::onResponse()
{
    // Reached from metaDataChanged, onData() and onTransferDone(). An open partial file means that
    // the answer has been accepted already.
    if (!m_reply || !m_transferError.isEmpty() || m_part.isOpen())
        return;
    const CcModelInfo &info = m_models.at(m_model);
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        return; // a redirection not followed yet, or no answer at all
    // The reason is set before abort(), because abort() emits finished() and onTransferDone()
    // reads it there.
    auto refuse = [this](const QString &error) {
        m_transferError = error;
        m_reply->abort();
    };
    qint64 expected = 0;
    if (status == 200) {
        // Appending a full answer to the old bytes would spoil the file, so writing restarts at 0.
        m_have = 0; // the whole file again
        expected = info.bytes;
    } else if (status == 206) {
        // With 100000000 of 574041195 bytes on disk, 474041195 must follow.
        expected = info.bytes - m_have;
    } else if (status == 416) {
        QFile::remove(modelPath(m_model, true));
        refuse(QStringLiteral("The download has to start again. Try again."));
        return;
    } else {
        refuse(QStringLiteral("The speech model could not be downloaded (the server answered %1).").arg(status));
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // An answer without a length is let through; onData() and onTransferDone() still check the
    // size.
    if (length.isValid() && length.toLongLong() != expected) {
        refuse(QStringLiteral("That server answered with something else than the speech model."));
        return;
    }
    m_part.setFileName(modelPath(m_model, true));
    // Truncate is for a fresh start. WriteOnly alone would also empty the file, so a resumed
    // download opens it as ReadWrite.
    const QIODevice::OpenMode mode = m_have == 0 ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::ReadWrite;
    if (!m_part.open(mode) || !m_part.resize(m_have) || !m_part.seek(m_have)) {
        m_part.close();
        refuse(QStringLiteral("The speech model could not be saved on this computer."));
    }
}

void CcModelStore::onData()
{
    if (!m_reply || !m_transferError.isEmpty() || m_paused)
        return;
    if (!m_part.isOpen())
        onResponse();
    if (!m_part.isOpen() || !m_transferError.isEmpty())
        return;
    const bool throttled = m_slowMs > 0 && !m_draining;
    // After 40000 bytes since the last pause the next read takes at most 25536, so the limit is
    // never overshot.
    const QByteArray chunk = throttled ? m_reply->read(kThrottleBytes - m_sinceSleep) : m_reply->readAll();
    if (m_cancel->load()) {
        m_transferError = kCancelled;
        m_reply->abort();
        return;
    }
    // Tested before writing, so the partial file cannot grow past the model's size.
    if (m_have + chunk.size() > m_models.at(m_model).bytes) {
        m_transferError = QStringLiteral("The download was not the expected file.");
        m_reply->abort();
        return;
    }
    // Flushed after each chunk, since onTransferDone() and a later resume go by the size on disk.
    if (m_part.write(chunk) != chunk.size() || !m_part.flush()) {
        m_transferError = QStringLiteral("The speech model could not be saved (is the disk full?).");
        m_reply->abort();
        return;
    }
    m_have += chunk.size();
    emit progress(m_model, m_have, m_models.at(m_model).bytes);
    if (!throttled)
        return;
    m_sinceSleep += chunk.size();
    if (m_sinceSleep >= kThrottleBytes) {
        m_sinceSleep -= kThrottleBytes;
        // Until the timer fires, readyRead is ignored. The timer calls onData() itself, as bytes
        // already buffered may bring no new signal.
        m_paused = true;
        QPointer<QNetworkReply> reply = m_reply;
        QTimer::singleShot(m_slowMs, this, [this, reply] {
            // The transfer may have ended during the pause, and another one may hold m_reply by
            // now.
            if (!reply || reply != m_reply)
                return;
            m_paused = false;
            onData();
        });
    }
}

void CcModelStore::onTransferDone()
{
    QNetworkReply *reply = m_reply.data();
    if (!reply)
        return;
    if (m_transferError.isEmpty() && reply->error() == QNetworkReply::NoError) {
        m_draining = true; // whatever arrived with the end, paused or not
        m_paused = false;
        onData();
    }
    if (m_transferError.isEmpty() && reply->error() != QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 0 && status != 200 && status != 206)
            onResponse();
        if (m_transferError.isEmpty())
            m_transferError = m_have <= 0
                                  ? QStringLiteral("The speech model could not be downloaded. Check the internet "
                                                   "connection and try again.")
                                  : QStringLiteral("The download stopped. Try again - it continues where it stopped.");
    }
    m_reply = nullptr;
    reply->deleteLater();
    m_part.close();

    QString error = m_transferError;
    const QString part = modelPath(m_model, true);
    // A transfer can end without an error and still be short, so the size on disk has the last
    // word.
    if (error.isEmpty() && std::max<qint64>(fileSize(part), 0) != m_models.at(m_model).bytes)
        error = QStringLiteral("The download stopped early. Try again - it continues where it stopped.");
    // Matched by its text, which must stay equal to the one set in onData(). The partial file goes
    // so that the second source does not resume from wrong bytes.
    if (error == u"The download was not the expected file.")
        QFile::remove(part);
    if (error.isEmpty()) {
        verify();
        return;
    }
    if (error == kCancelled) {
        finish(kCancelled);
        return;
    }
    sourceFailed(error);
}

// Each source gets one go per download. For an unusable URL trySource() comes straight back here,
// but with m_source at 1 the chain ends, and only the second source's error is reported.
void CcModelStore::sourceFailed(const QString &error)
{
    const QString host = m_sources.value(m_source).host();
    if (m_source == 0) {
        TdxLog::line(QStringLiteral("local captions: download from %1 did not work (%2) - trying %3")
                         .arg(host, error, m_sources.value(1).host()));
        trySource(1);
        return;
    }
    TdxLog::line(QStringLiteral("local captions: download from %1 did not work (%2)").arg(host, error));
    finish(error);
}

// The digest of a large file is read off the main thread.
void CcModelStore::verify()
{
    m_verifying = true;
    m_have = m_models.at(m_model).bytes;
    emit changed();
    const QString part = modelPath(m_model, true);
    const QString want = m_models.at(m_model).sha256;
    // The thread's own share of the flag, which stays valid after finish() has dropped m_cancel.
    auto cancel = m_cancel;
    QPointer<CcModelStore> self(this);
    std::thread([self, part, want, cancel] {
        const auto digest = sha256(part, [cancel] { return cancel->load(); });
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, part, want, cancel, digest] {
                if (!self)
                    return;
                if (cancel->load()) {
                    self->finish(kCancelled); // the complete partial file stays for the next time
                    return;
                }
                if (!digest || *digest != want) {
                    QFile::remove(part);
                    self->finish(
                        QStringLiteral("The downloaded speech model was damaged and has been deleted. Try again."));
                    return;
                }
                const QString installed = self->modelPath(self->m_model, false);
                // QFile::rename() does not overwrite, so an old file has to go first.
                QFile::remove(installed);
                if (!QFile::rename(part, installed)) {
                    self->finish(QStringLiteral("The speech model could not be saved on this computer."));
                    return;
                }
                // Recorded before finish(), so that listeners to its signals already find the
                // model verified.
                self->m_verified[self->m_model] = true;
                self->finish(QString());
            },
            Qt::QueuedConnection);
    }).detach();
}

void CcModelStore::finish(const QString &error)
{
    if (m_auto) {
        autoFinished(error);
        return;
    }
    const int index = m_model;
    if (error.isEmpty())
        TdxLog::line(QStringLiteral("local captions: download finished, sha256 verified"));
    else if (error == kCancelled)
        TdxLog::line(QStringLiteral("local captions: download cancelled (the partial file is kept)"));
    else
        TdxLog::line(QStringLiteral("local captions: download failed: ") + error);
    // The slot is free before the signals go out, so a listener can start another download at
    // once.
    m_model = -1;
    m_verifying = false;
    m_error = error == kCancelled ? QString() : error;
    m_errorModel = m_error.isEmpty() ? -1 : index;
    m_cancel.reset();
    emit changed();
    emit finished(index, error);
}

// How long a second of the background fetch's waiting lasts; tests shorten it.
int CcModelStore::waitMs(int seconds)
{
    // With the variable at 10, 20 seconds last 200 ms. Zero means no wait, and an unset,
    // unreadable or negative value falls back to 1000 ms per second.
    bool ok = false;
    const int perSecond = qEnvironmentVariableIntValue("TANDRO_MODEL_WAIT_MS", &ok);
    return seconds * (ok && perSecond >= 0 ? perSecond : 1000);
}

void CcModelStore::autoFetch()
{
    if (TdxShot::active() || m_autoRunning)
        return;
    m_autoRunning = true; // never cleared: once a run
    // Out of the way of the launch and the first minutes of use.
    QTimer::singleShot(waitMs(20), this, [this] {
        // Positions in the catalogue; the third entry joins only when m_cores is at least 4.
        m_autoQueue = {0, 1};
        if (m_cores >= 4)
            m_autoQueue.append(2);
        // The queue ascends, so trimming its end is enough: with a single model {0, 1} becomes
        // {0}.
        while (!m_autoQueue.isEmpty() && m_autoQueue.last() >= m_models.size())
            m_autoQueue.removeLast();
        autoNext();
    });
}

int CcModelStore::takeWish()
{
    const int wish = m_userWant;
    m_userWant = -1;
    return wish >= 0 && wish < m_models.size() ? wish : -1;
}

// A wish goes before the queue and runs without the speed limit. Outcomes are 0 for a model on
// disk, 1 for one given up and 2 for a stop by the user; only 2 ends the queue early.
void CcModelStore::autoNext()
{
    if (m_autoQueue.isEmpty()) {
        autoEnd(false);
        return;
    }
    auto next = [this](int outcome) {
        if (outcome == 2)
            autoEnd(true);
        else
            autoNext();
    };
    const int wish = takeWish();
    if (wish >= 0) {
        autoFetchOne(wish, 0, next);
        return;
    }
    autoFetchOne(m_autoQueue.takeFirst(), kAutoSlowMs, next);
}

void CcModelStore::autoEnd(bool stopped)
{
    // Taken in both cases: a stop discards the wish, a normal end serves it as the last fetch.
    // With an empty queue autoNext() comes here without having looked for one.
    const int wish = takeWish();
    if (stopped) {
        TdxLog::line(QStringLiteral("local captions: auto download: ended (stopped by the user)"));
        return;
    }
    auto ended = [](int) { TdxLog::line(QStringLiteral("local captions: auto download: ended")); };
    if (wish >= 0)
        autoFetchOne(wish, 0, ended);
    else
        ended(0);
}

void CcModelStore::autoFetchOne(int index, int slowMs, std::function<void(int)> done)
{
    m_autoIndex = index;
    m_autoSlowMs = slowMs;
    m_autoAttempt = 1;
    m_autoDone = std::move(done);
    if (modelOnDisk(index)) {
        autoDone(0);
        return;
    }
    autoAttempt();
}

void CcModelStore::autoDone(int outcome)
{
    // Emptied before the call, because the callback may start the next fetch and store a new
    // callback here.
    const auto done = std::exchange(m_autoDone, {});
    if (done)
        done(outcome);
}

void CcModelStore::autoAttempt()
{
    // A download the user started keeps the slot until it ends.
    if (m_model >= 0) {
        QTimer::singleShot(waitMs(3), this, &CcModelStore::autoAttempt);
        return;
    }
    const int index = m_autoIndex;
    // The user's own download may have brought this very model during the wait.
    if (modelOnDisk(index)) {
        autoDone(0);
        return;
    }
    takeSlot(index, true, m_autoSlowMs);
    const CcModelInfo &info = m_models.at(index);
    TdxLog::line(QStringLiteral("local captions: auto download: %1 (%2 MB)").arg(info.file, sizeMb(info.bytes)) +
                 (m_autoAttempt >= 2 ? QStringLiteral(", try %1").arg(m_autoAttempt) : QString()));
    startWorker();
}

// Errors of the background fetch are logged, never left for the settings page.
void CcModelStore::autoFinished(const QString &error)
{
    const int index = m_model;
    m_slowMs = 0;
    m_model = -1;
    m_verifying = false;
    m_error.clear();
    m_errorModel = -1;
    m_auto = false;
    m_cancel.reset();
    emit changed();
    emit finished(index, error);
    // A listener to the signals above may have taken the slot again, so the local index is used
    // from here on.
    const QString file = m_models.at(index).file;
    if (error.isEmpty()) {
        TdxLog::line(QStringLiteral("local captions: auto download: %1 is ready (sha256 verified)").arg(file));
        autoDone(0);
        return;
    }
    if (error == kCancelled) {
        TdxLog::line(QStringLiteral("local captions: auto download: stopped by the user (the partial file is kept)"));
        autoDone(2);
        return;
    }
    static constexpr int pauses[] = {30, 120, 600, 1800};
    // Tries count from 1: a failed second try picks pauses[1], 120 seconds.
    const int pause = pauses[std::clamp(m_autoAttempt, 1, 4) - 1];
    TdxLog::line(
        QStringLiteral("local captions: auto download: %1 failed: %2 - next try in %3 s").arg(file, error).arg(pause));
    QTimer::singleShot(waitMs(pause), this, [this] {
        // After the fourth failure and its pause this model is given up, and the queue moves on to
        // the next.
        if (m_autoAttempt >= 4) {
            autoDone(1);
            return;
        }
        if (modelOnDisk(m_autoIndex)) {
            autoDone(0);
            return;
        }
        ++m_autoAttempt;
        autoAttempt();
    });
}
