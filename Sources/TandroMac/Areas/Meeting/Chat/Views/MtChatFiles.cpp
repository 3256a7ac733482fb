/*
 * Sends a file or a screenshot into the meeting chat by uploading its bytes and then posting the
 * URL from the answer as a chat line. The public entries upload and screenshot check that
 * attaching is allowed, then start the coroutines run and shoot, which go on after the caller has
 * returned. A screenshot is written to a temporary PNG and then takes the same way as a chosen
 * file. Disk reads and PNG encoding happen on the global thread pool. Before passing on a result,
 * both coroutines check that this object, the session and the meeting are still the ones they
 * began with.
 */
#include "MtChatFiles.h"

#include "Api.h"
#include "AppState.h"
#include "MeetingWindowBehaviour.h"
#include "MtShotChooser.h"
#include "ScreenCapture.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QWindow>
#include "TdxAwait.h"
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QThreadPool>

namespace {

// Set from the start of a capture until its picture is written.
bool g_shotBusy = false;

} // namespace

MtChatFiles::MtChatFiles(QObject *parent)
    : QObject(parent)
{
}

void MtChatFiles::setSession(MeetingSession *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
}

// The host may attach even with chat switched off for the others. run and shoot use m_session
// without a null check, so they may start only after this has returned true.
bool MtChatFiles::mayAttach() const
{
    return m_session && m_session->inRoom() && !m_session->meetingId().isEmpty() &&
           (m_session->isHost() || m_session->features()->hostTools->security().allowChat);
}

// An empty text takes the note away. Without a session, or with a window port of another kind,
// nothing is shown.
void MtChatFiles::note(const QString &text)
{
    if (auto *window = m_session ? qobject_cast<MeetingWindowBehaviour *>(m_session->windowPort()) : nullptr)
        text.isEmpty() ? window->clearHoldNote() : window->holdNoteShow(text);
}

// Runs on a pool thread, so it must not touch the state of the object or the session.
std::variant<QByteArray, MtChatFiles::ReadFailure> MtChatFiles::readFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() <= 0)
        return ReadFailure::Unreadable;
    if (info.size() > kMaxBytes)
        return ReadFailure::TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadFailure::Unreadable;
    // Read no more than the limit, whatever the file grew to since.
    QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.isEmpty())
        return ReadFailure::Unreadable;
    // The one extra byte tells a full file from one that is too long: exactly kMaxBytes passes,
    // kMaxBytes + 1 does not.
    if (bytes.size() > kMaxBytes)
        return ReadFailure::TooLarge;
    return bytes;
}

QString MtChatFiles::encodeName(const QString &name)
{
    // By code point: a character outside the basic plane is two UTF-16 units, and encoding each
    // unit alone would turn it into replacement bytes.
    QString out;
    for (const char32_t c : name.toUcs4()) {
        const QString ch = QString::fromUcs4(&c, 1);
        // "Q&A plan.pdf" becomes "Q%26A%20plan.pdf", so the "&" cannot end the query value early.
        // Letters outside ASCII stay as they are here, and QUrl encodes them for the wire.
        if (QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'-' || c == U'_' || c == U'.' || c == U'~')
            out += ch;
        else
            out += QString::fromLatin1(ch.toUtf8().toPercentEncoding());
    }
    return out.isEmpty() ? QStringLiteral("file") : out;
}

QCoro::Task<MtApiResult> MtChatFiles::post(QString meetingId, QString name, QByteArray bytes, QString bearer,
                                           QString chatToken)
{
    const QUrl url(Api::base() + QStringLiteral("/meetings/") + meetingId + QStringLiteral("/chat/files?name=") +
                   encodeName(name));
    if (!url.isValid())
        co_return MtApiResult();
    QNetworkRequest request(url);
    // Qt aborts when no bytes move for two minutes, so a slow but steady upload is not cut off.
    request.setTransferTimeout(120000);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    if (!bearer.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
    if (!chatToken.isEmpty())
        request.setRawHeader("X-Chat-Token", chatToken.toUtf8());
    // The coroutine owns the reply until it ends; status and body are read from it after the wait.
    std::unique_ptr<QNetworkReply> reply(Api::network().post(request, bytes));
    co_await TdxAwait::finished(reply.get());
    MtApiResult r;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means that no HTTP answer came, as with a lost connection or a timeout. The result
    // keeps its defaults, and run takes status 0 as a connection problem.
    if (!status.isValid())
        co_return r;
    r.status = status.toInt();
    r.ok = r.status >= 200 && r.status <= 299;
    r.body = reply->readAll();
    co_return r;
}

void MtChatFiles::upload(const QUrl &file)
{
    if (!mayAttach() || !file.isLocalFile())
        return;
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    run(file);
}

QCoro::Task<> MtChatFiles::run(QUrl file)
{
    // The session and this object can both go away during the waits below, so they are held
    // weakly, and the values the upload needs are copied first.
    QPointer<MeetingSession> session = m_session;
    QPointer<MtChatFiles> self(this);
    const QString meetingId = session->meetingId();
    const QString chatToken = session->chatToken();
    QString bearer;
    // The sign-in token is used only for a host without a chat token; run never sends both.
    if (chatToken.isEmpty() && session->isHost())
        bearer = session->hubs().state.token().value_or(QString());
    if (chatToken.isEmpty() && bearer.isEmpty()) {
        note(QStringLiteral("Files can't be sent in this meeting."));
        co_return;
    }
    note(QStringLiteral("Sending the file…"));
    auto promise = std::make_shared<QPromise<std::variant<QByteArray, ReadFailure>>>();
    QFuture<std::variant<QByteArray, ReadFailure>> read = promise->future();
    const QString path = file.toLocalFile();
    // QPromise cannot be copied, so the lambda shares it by pointer. It captures the path and not
    // this object, which may be gone before the read ends.
    QThreadPool::globalInstance()->start([promise, path] {
        promise->start();
        promise->addResult(readFile(path));
        promise->finish();
    });
    const auto outcome = co_await read;
    QString text;
    QString posted;
    if (const auto *failure = std::get_if<ReadFailure>(&outcome)) {
        text = *failure == ReadFailure::TooLarge ? QStringLiteral("Files can be up to 25 MB.")
                                                 : QStringLiteral("The file could not be read.");
    } else {
        // Only the last part of the path is sent as the name, not the local folders.
        const MtApiResult r =
            co_await post(meetingId, QFileInfo(path).fileName(), std::get<QByteArray>(outcome), bearer, chatToken);
        const QJsonValue url = QJsonDocument::fromJson(r.body).object().value(QStringLiteral("url"));
        // Success needs both a 2xx status and a non-empty "url" string. A 200 with the body {}
        // therefore still ends in a "could not be sent" note.
        if (r.ok && url.isString() && !url.toString().isEmpty())
            posted = url.toString();
        else if (r.status != 0)
            text = r.message(QStringLiteral("The file could not be sent."));
        else
            text = QStringLiteral("The file could not be sent. Check your connection and try again.");
    }
    // Only into the meeting the upload started in.
    if (!self || !session || !session->inRoom() || session->meetingId() != meetingId)
        co_return;
    if (!posted.isEmpty()) {
        self->note(QString());
        session->features()->chat->sendChat(posted);
    } else {
        self->note(text);
    }
}

QString MtChatFiles::shotName(const QDateTime &local)
{
    // The C locale keeps the digits the same in every system language; 9:05:07 gives "090507".
    return QStringLiteral("Screenshot ") + QLocale::c().toString(local, QStringLiteral("yyyy-MM-dd HHmmss")) +
           QStringLiteral(".png");
}

bool MtChatFiles::shotBusy()
{
    return g_shotBusy;
}

void MtChatFiles::screenshot()
{
    // The flag is shared by all instances, so a second capture is ignored while a chooser is open
    // anywhere in the app.
    if (!mayAttach() || g_shotBusy)
        return;
    shoot();
}

QCoro::Task<> MtChatFiles::shoot()
{
    // Set before the first wait, so the next call already sees it. Each way out from here on must
    // clear it, or no further screenshot can be taken.
    g_shotBusy = true;
    QPointer<MeetingSession> session = m_session;
    QPointer<MtChatFiles> self(this);
    const QString meetingId = session->meetingId();
    const QWindow *meeting = session->windowPort() ? session->windowPort()->window() : nullptr;
    QScreen *screen = meeting && meeting->screen() ? meeting->screen() : QGuiApplication::primaryScreen();
    ScreenCapture &capture = ScreenCapture::shared();
    const auto frame = screen ? capture.screenBounds(screen->name()) : std::nullopt;
    // The still and the windows are read before the chooser shows, so neither holds it.
    const QImage still = frame ? capture.screenStill(screen->name()) : QImage();
    // Also reached without a screen or its bounds, so frame has a value in the code below.
    if (still.isNull()) {
        g_shotBusy = false;
        co_return;
    }
    QList<QRect> windows;
    // A window that lies only partly on this screen counts too.
    for (const ShareSource &source : capture.sources(true))
        if (source.isWindow && source.frame.intersects(*frame))
            windows.append(source.frame);
    auto chooser = std::make_unique<MtShotChooser>(screen, still, *frame, windows);
    chooser->showFullScreen();
    const std::optional<QImage> picture = co_await qCoro(chooser.get(), &MtShotChooser::done);
    // The coroutine resumes from the chooser's own signal, so deleting it directly could destroy
    // it while it is still emitting.
    chooser.release()->deleteLater();
    const QString path = QDir::temp().filePath(shotName(QDateTime::currentDateTime()));
    bool ok = false;
    if (picture && !picture->isNull()) {
        auto promise = std::make_shared<QPromise<bool>>();
        QFuture<bool> written = promise->future();
        // Encoding a screen-sized PNG takes long enough to be felt; it runs off the main thread.
        QThreadPool::globalInstance()->start([promise, shot = *picture, path] {
            promise->start();
            promise->addResult(shot.save(path, "PNG") && QFileInfo(path).size() > 0);
            promise->finish();
        });
        ok = co_await written;
    }
    // Cleared before the checks, so every outcome frees it, and a new capture may start while this
    // one uploads.
    g_shotBusy = false;
    // Called off, or the meeting moved on meanwhile: nothing is sent.
    if (!ok || !self || !session || !session->inRoom() || session->meetingId() != meetingId)
        co_return;
    // upload asks mayAttach again, so chat switched off while the chooser was open still stops the
    // picture.
    self->upload(QUrl::fromLocalFile(path));
}
