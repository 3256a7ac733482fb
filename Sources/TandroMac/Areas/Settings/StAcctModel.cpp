/*
 * Loads and changes the account page's role line, profile picture and list of signed-in sessions.
 * The plain methods start a coroutine and return at once; results arrive later through members and
 * change signals. The model may be destroyed while a request is waiting, so each coroutine keeps a
 * QPointer to it and checks that before touching members again. When StShot has an id, appearing
 * fills in sample data and sends no requests.
 */
#include "StAcctModel.h"

#include "Api.h"
#include "AppState.h"
#include "ShAuthModel.h"
#include "ShFileChooser.h"
#include "StAcctText.h"
#include "StPages.h"
#include "StWindowController.h"
#include "TdxArt.h"

#include <QBuffer>
#include "TdxAwait.h"
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPointer>
#include <QSysInfo>
#include <QUrl>
#include <QUuid>

#include <memory>

namespace {

// Bad JSON, or JSON that is not an object, gives an empty object, so callers that must tell
// failure from empty data check validJson() first.
QJsonObject objectOf(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

// An empty body counts as invalid too.
bool validJson(const QByteArray &body)
{
    QJsonParseError error;
    QJsonDocument::fromJson(body, &error);
    return error.error == QJsonParseError::NoError;
}

QString thisComputer()
{
    const QString host = QSysInfo::machineHostName();
    return host.isEmpty() ? QStringLiteral("This computer") : host;
}

// Only an HTTP failure carries a body from the service. Other failures give an empty one, and
// errorMessage() is handed a ready sentence beside it.
QByteArray failureBody(const Api::Error &e)
{
    return e.kind == Api::Error::Kind::Http ? e.failure.body.toUtf8() : QByteArray();
}

} // namespace

StAcctModel::StAcctModel(QObject *parent)
    : QObject(parent)
    , m_sessions(this)
{
}

void StAcctModel::setApp(AppState *app)
{
    if (app == m_app)
        return;
    m_app = app;
    emit hubsChanged();
}

void StAcctModel::setAuth(ShAuthModel *auth)
{
    if (auth == m_auth)
        return;
    m_auth = auth;
    emit hubsChanged();
}

// The role wins; the organisation's name is used only when no role is known, and the line is empty
// when both are.
QString StAcctModel::roleLine() const
{
    return !m_role.isEmpty() ? StAcctText::roleText(m_role) : m_orgName;
}

void StAcctModel::appeared()
{
    appear();
}

// The steps run one after another: role, picture, sessions. A failed step does not stop the next.
// Both hubs must be set beforehand, since the call does nothing without them and setting them
// later does not start it.
QCoro::Task<> StAcctModel::appear()
{
    if (!m_app || !m_auth)
        co_return;
    if (!StShot::id().isEmpty()) {
        loadSample();
        co_return;
    }
    QPointer<StAcctModel> self(this);
    co_await loadMe();
    if (!self || !m_app)
        co_return;
    const auto &user = m_app->user();
    // Copied into a local string because the user in AppState may change during the download.
    const QString avatar = user && user->avatarUrl ? *user->avatarUrl : QString();
    co_await loadPhoto(avatar);
    if (!self)
        co_return;
    co_await loadSessions();
}

void StAcctModel::refreshSessions()
{
    loadSessions();
}

void StAcctModel::revokeSession(const QString &id)
{
    revoke(id);
}

void StAcctModel::signOutEverywhere()
{
    revokeAll();
}

void StAcctModel::changePhoto()
{
    ShFileChooser::openFile(QStringLiteral("Choose a picture"), {QStringLiteral("Pictures (*.jpg *.jpeg *.png)")}, this,
                            [this](const QString &path) {
                                // An empty path means no file was picked, so the current picture
                                // and its note stay as they are.
                                if (!path.isEmpty())
                                    upload(path);
                            });
}

void StAcctModel::uploadPhoto(const QString &path)
{
    upload(path);
}

void StAcctModel::removePhoto()
{
    removeThePhoto();
}

// On a failed request or an unreadable answer the earlier role and name stay. An answer without an
// activeOrg clears both.
QCoro::Task<> StAcctModel::loadMe()
{
    QPointer<StAcctModel> self(this);
    const Api::Result r = co_await Api::call(QStringLiteral("GET"), QStringLiteral("/auth/me"));
    if (!self || !r || !validJson(*r))
        co_return;
    const QJsonObject org = objectOf(*r).value(QStringLiteral("activeOrg")).toObject();
    m_role = org.value(QStringLiteral("role")).toString();
    m_orgName = org.value(QStringLiteral("name")).toString();
    emit changed();
}

// The address is taken by value because a reference could dangle once the coroutine is suspended.
// m_photoUrl holds the last address asked for, and the same address is not fetched twice; upload()
// changes it on purpose to get past that check.
QCoro::Task<> StAcctModel::loadPhoto(QString url)
{
    if (url == m_photoUrl)
        co_return;
    m_photoUrl = url;
    // No address means no picture, so the shown one is cleared at once.
    if (url.isEmpty()) {
        setPhoto({});
        co_return;
    }
    const QUrl where(url, QUrl::StrictMode);
    // An address without a scheme cannot be fetched; the picture already shown stays.
    if (!where.isValid() || where.scheme().isEmpty())
        co_return;
    QPointer<StAcctModel> self(this);
    // The caller owns a reply from QNetworkAccessManager; the unique_ptr frees it on each way out
    // of the coroutine.
    std::unique_ptr<QNetworkReply> reply(Api::network().get(QNetworkRequest(where)));
    co_await TdxAwait::finished(reply.get());
    if (!self || reply->error() != QNetworkReply::NoError)
        co_return;
    const QImage picture = QImage::fromData(reply->readAll());
    if (!picture.isNull())
        setPhoto(picture);
}

QCoro::Task<> StAcctModel::loadSessions()
{
    // Shown only while the list is empty, so a refresh leaves the existing rows without a loading
    // text.
    if (m_sessions.rowCount() == 0)
        setSessionsNote(QStringLiteral("Loading..."));
    QPointer<StAcctModel> self(this);
    const Api::Result r = co_await Api::call(QStringLiteral("GET"), QStringLiteral("/auth/sessions"));
    if (!self)
        co_return;
    // Without the JSON check a broken answer would parse to no rows and be reported as "No other
    // sessions."
    if (!r || !validJson(*r)) {
        // 404 is taken to mean that the service does not offer this list, so it gets its own text.
        // Rows loaded earlier stay in place on any failure.
        if (!r && r.error().kind == Api::Error::Kind::Http && r.error().failure.status == 404)
            setSessionsNote(QStringLiteral("This list is not available yet. Try again later."));
        else
            setSessionsNote(StAcctText::errorMessage(r ? QByteArray() : failureBody(r.error()),
                                                     QStringLiteral("The list could not be loaded. Try again.")));
        co_return;
    }
    const QList<StSession> rows =
        parseSessions(objectOf(*r).value(QStringLiteral("items")), QDateTime::currentDateTimeUtc());
    m_sessions.setRows(rows);
    setSessionsNote(rows.isEmpty() ? QStringLiteral("No other sessions.") : QString());
}

// A success reloads the whole list instead of removing the row here, so what is shown matches the
// service's answer.
QCoro::Task<> StAcctModel::revoke(QString id)
{
    QPointer<StAcctModel> self(this);
    // The id goes into the path as the service gave it.
    const Api::Result r = co_await Api::call(QStringLiteral("DELETE"), QStringLiteral("/auth/sessions/") + id);
    if (!self)
        co_return;
    if (!r) {
        setSessionsNote(StAcctText::errorMessage(failureBody(r.error()),
                                                 QStringLiteral("That device could not be signed out. Try again.")));
        co_return;
    }
    co_await loadSessions();
}

QCoro::Task<> StAcctModel::revokeAll()
{
    QPointer<StAcctModel> self(this);
    // Read now: closing the window may take this model with it.
    const QPointer<ShAuthModel> auth = m_auth;
    const QJsonValue body(QJsonObject{{QStringLiteral("keepCurrent"), false}});
    const Api::Result r = co_await Api::call(QStringLiteral("POST"), QStringLiteral("/auth/sessions/revoke-all"), body);
    // 401 counts as success: the service no longer accepts this session, so signing out here is
    // the right end in both cases.
    const bool gone = r || (r.error().kind == Api::Error::Kind::Http && r.error().failure.status == 401);
    // This branch uses only the local pointer and a static call, so it works even if the model is
    // already gone; the error branch below needs the self check.
    if (gone) {
        StWindowController::closeLater();
        if (auth)
            auth->signOut();
        co_return;
    }
    if (self)
        setSessionsNote(StAcctText::errorMessage(failureBody(r.error()),
                                                 QStringLiteral("Could not sign out of all sessions. Try again.")));
}

// Turns the chosen file into a 256 by 256 JPEG, posts it as a form, then stores the new address
// and loads the picture from it. Each failure leaves the current picture alone and explains itself
// in the photo note.
QCoro::Task<> StAcctModel::upload(QString path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file. The picture is encoded again from its pixels, so
    // a photo taken sideways would otherwise be uploaded sideways.
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    const QImage picture = format == "jpeg" || format == "png" ? reader.read() : QImage();
    const QByteArray jpeg = picture.isNull() ? QByteArray() : squareJpeg(picture, 256);
    if (jpeg.isEmpty()) {
        setPhotoNote(QStringLiteral("That picture could not be read. Choose a JPG or PNG file."));
        co_return;
    }
    setPhotoNote(QStringLiteral("Uploading your picture..."));
    // A fresh random UUID makes it practically impossible for the boundary to occur inside the
    // JPEG bytes.
    const QByteArray boundary = "tandro-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
    QNetworkRequest request(QUrl(Api::base() + QStringLiteral("/auth/me/avatar")));
    request.setTransferTimeout(30000);
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    request.setRawHeader("Accept", "application/json");
    if (const auto &token = m_app ? m_app->token() : std::optional<QString>(); token && !token->isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    // The empty line ends the part's headers and the closing boundary carries two extra hyphens.
    // Multipart parsers depend on these exact line breaks.
    const QByteArray body = "--" + boundary +
                            "\r\nContent-Disposition: form-data; name=\"file\"; "
                            "filename=\"avatar.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n" +
                            jpeg + "\r\n--" + boundary + "--\r\n";
    QPointer<StAcctModel> self(this);
    std::unique_ptr<QNetworkReply> reply(Api::network().post(request, body));
    co_await TdxAwait::finished(reply.get());
    if (!self)
        co_return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The attribute is missing when no HTTP answer arrived, as after a timeout or a lost
    // connection, and toInt() then gives 0.
    if (status == 0) {
        setPhotoNote(QStringLiteral("The picture could not be uploaded. Try again."));
        co_return;
    }
    const QJsonObject answer = objectOf(reply->readAll());
    if (status < 200 || status > 299) {
        // The service's own message is preferred, but only when it is a string.
        const QJsonValue message = answer.value(QStringLiteral("message"));
        setPhotoNote(message.isString() ? message.toString()
                                        : QStringLiteral("The picture could not be uploaded. Try again."));
        co_return;
    }
    const QString url = answer.value(QStringLiteral("avatarUrl")).toString();
    setAvatarUrl(url);
    setPhotoNote(QString());
    // The service may keep the address: the picture is fetched again all the same.
    m_photoUrl = QStringLiteral("?");
    co_await loadPhoto(url);
}

QCoro::Task<> StAcctModel::removeThePhoto()
{
    setPhotoNote(QString());
    QPointer<StAcctModel> self(this);
    const Api::Result r = co_await Api::call(QStringLiteral("DELETE"), QStringLiteral("/auth/me/avatar"));
    if (!self)
        co_return;
    if (!r) {
        setPhotoNote(StAcctText::errorMessage(failureBody(r.error()),
                                              QStringLiteral("The picture could not be removed. Try again.")));
        co_return;
    }
    setAvatarUrl(QString());
    // Matches the now empty address, so a later load of the same picture is not skipped as already
    // fetched.
    m_photoUrl.clear();
    setPhoto({});
}

// The role and organisation come from AppState when it has them, otherwise from fixed samples. The
// note is cleared directly because the single signal at the end covers all three.
void StAcctModel::loadSample()
{
    const QString role = m_app ? m_app->orgRole() : QString();
    const QString org = m_app ? m_app->orgName() : QString();
    m_role = role.isEmpty() ? QStringLiteral("TEACHER") : role;
    m_orgName = org.isEmpty() ? QStringLiteral("Northfield Academy") : org;
    m_sessions.setRows(
        {{QStringLiteral("sample-1"), true, false, false, thisComputer(), QSysInfo::prettyProductName(),
          QStringLiteral("Tandro for Linux"), QStringLiteral("Today, 9:05 AM"), QStringLiteral("Active now")},
         {QStringLiteral("sample-2"), false, true, false, QStringLiteral("Office PC"), QStringLiteral("Windows 11"),
          QStringLiteral("Tandro for Windows"), QStringLiteral("Dec 2, 8:41 AM"),
          QStringLiteral("Last seen 2 days ago")}});
    m_sessionsNote.clear();
    emit changed();
}

// Turns the service's items into display rows in the order given. Anything that is not an array
// yields no rows. The time and zone are passed in, so the texts do not depend on the clock read
// here.
QList<StSession> StAcctModel::parseSessions(const QJsonValue &items, const QDateTime &now, const QTimeZone &zone)
{
    QList<StSession> out;
    for (const QJsonValue &v : items.toArray()) {
        const QJsonObject o = v.toObject();
        StSession s;
        s.id = o.value(QStringLiteral("id")).toString();
        // The id is what revoke() puts in its request path, so an entry without one is dropped.
        if (s.id.isEmpty())
            continue;
        s.current = o.value(QStringLiteral("current")).toBool();
        s.canRevoke = o.value(QStringLiteral("canRevoke")).toBool();
        s.legacy = o.value(QStringLiteral("legacy")).toBool();
        s.device = o.value(QStringLiteral("deviceName")).toString();
        s.os = o.value(QStringLiteral("os")).toString();
        s.client = o.value(QStringLiteral("client")).toString();
        // The service may have no useful name for the session in use, but this computer knows its
        // own. The system name is filled in only if it is missing.
        if (s.current && (s.legacy || s.device.isEmpty() || s.device == QLatin1String("Older sign-in"))) {
            s.device = thisComputer();
            if (s.os.isEmpty())
                s.os = QStringLiteral("Linux");
        }
        if (s.device.isEmpty())
            s.device = QStringLiteral("Unknown device");
        const QString seen = s.current
                                 ? QStringLiteral("Active now")
                                 : StAcctText::lastSeen(o.value(QStringLiteral("lastSeenAt")).toString(), now, zone);
        // "Active now" stands by itself; any other non-empty text gets the "Last seen" prefix, and
        // an unknown time leaves the line empty.
        s.seenLine = seen.isEmpty() || seen == QLatin1String("Active now") ? seen : QStringLiteral("Last seen ") + seen;
        // The dot is added only after existing text, so a legacy row with no known time reads just
        // "signed in before this list existed".
        if (s.legacy && !s.current)
            s.seenLine += (s.seenLine.isEmpty() ? QString() : QStringLiteral(" \u00B7 ")) +
                          QStringLiteral("signed in before this list existed");
        s.signedIn = StAcctText::signInText(o.value(QStringLiteral("createdAt")).toString(), zone);
        out.append(s);
    }
    return out;
}

// Crops the largest centred square and scales it to the wanted side. For a 400 by 300 image m is
// 300, so the source starts at (50, 0) and 50 columns are lost on each side. A null image, a side
// below 1 or a failed encoding gives an empty array.
QByteArray StAcctModel::squareJpeg(const QImage &image, int side)
{
    if (image.isNull() || side < 1)
        return {};
    QImage square(side, side, QImage::Format_RGB32);
    // RGB32 has no transparency, so see-through parts of a PNG show this colour.
    square.fill(QColor::fromRgb(TdxArt::kPhotoMatte));
    const int m = std::min(image.width(), image.height());
    {
        // The inner block ends the painter before the image is saved.
        QPainter p(&square);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, side, side), image, QRect((image.width() - m) / 2, (image.height() - m) / 2, m, m));
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    return square.save(&buffer, "JPEG", 90) ? out : QByteArray();
}

// An unchanged note emits nothing, which spares the page a needless refresh.
void StAcctModel::setSessionsNote(const QString &note)
{
    if (note == m_sessionsNote)
        return;
    m_sessionsNote = note;
    emit changed();
}

void StAcctModel::setPhotoNote(const QString &note)
{
    if (note == m_photoNote)
        return;
    m_photoNote = note;
    emit changed();
}

// A null image stands for no picture.
void StAcctModel::setPhoto(const QImage &photo)
{
    m_photo = photo;
    emit photoChanged();
}

// Edits a copy of the user and hands it back through setUser(), so AppState learns of the change.
// An empty address is stored as no value, which appear() reads as no picture. Nothing happens when
// nobody is signed in.
void StAcctModel::setAvatarUrl(const QString &url)
{
    if (!m_app)
        return;
    auto user = m_app->user();
    if (!user)
        return;
    user->avatarUrl = url.isEmpty() ? std::nullopt : std::optional(url);
    m_app->setUser(user);
}
