/*
 * Holds the share dialog's state and keeps it in step with the service. Each load, save or
 * switch-off goes through send, which makes the request and hands the reply to apply; a good reply
 * there overwrites the editable fields, while a refused one changes only the status line and the
 * enabled flag. The link itself is learned only from a PUT reply, which also puts it on the
 * pasteboard. Once the player is closed, replies still arriving are dropped.
 */
#include "PgRecShare.h"

#include "Pasteboard.h"
#include "PgApi.h"
#include "PgRecK.h"
#include "PgWeb.h"
#include "TdxLog.h"

#include <QJsonArray>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kNoPass = QStringLiteral("Passcode (6 to 64 characters)");
const QString kPassSet = QStringLiteral("Passcode is set (type to change)");

bool boolOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isBool() && v.toBool();
}

} // namespace

PgRecShare::PgRecShare(const QString &recordingId, Pasteboard &pasteboard, QObject *parent)
    : QObject(parent)
    , m_id(recordingId)
    , m_pasteboard(pasteboard)
{
    m_propertySignals.follow(this);
}

void PgRecShare::setShown(bool shown)
{
    if (shown != m_shown) {
        m_shown = shown;
        emit changed();
    }
}

void PgRecShare::setPage(int page)
{
    if (page != m_page) {
        m_page = page;
        emit changed();
    }
}

QStringList PgRecShare::accessNames()
{
    return {QStringLiteral("Private to me"), QStringLiteral("Only people with access"),
            QStringLiteral("Signed-in users in my account"), QStringLiteral("Anyone with the link")};
}

QString PgRecShare::accessText() const
{
    // The clamp keeps the index within the four names, whose order matches the mode numbers 0 to
    // 3.
    return m_loaded ? accessNames().value(std::clamp(m_mode, 0, 3)) : QStringLiteral("Loading\u2026");
}

void PgRecShare::setPeople(const QString &people)
{
    m_people = people;
    emit changed();
}

void PgRecShare::setPassOn(bool on)
{
    m_passOn = on;
    emit changed();
}

void PgRecShare::setPass(const QString &pass)
{
    m_pass = pass;
    emit changed();
}

void PgRecShare::setExpOn(bool on)
{
    m_expOn = on;
    // Marks the expiry as the user's choice. saveBody sends no expiry without this mark, so saving
    // another setting does not push an existing expiry forward.
    m_expTouched = true;
    emit changed();
}

void PgRecShare::setExpiry(int expiry)
{
    m_expiry = expiry;
    m_expTouched = true;
    emit changed();
}

void PgRecShare::setOptsOpen(bool open)
{
    m_optsOpen = open;
    emit changed();
}

void PgRecShare::setDownload(bool download)
{
    m_download = download;
    emit changed();
}

void PgRecShare::open()
{
    if (m_closed)
        return;
    m_page = 1;
    m_shown = true;
    emit changed();
    loadShare();
}

QStringList PgRecShare::addresses(const QString &text)
{
    // The empty piece between a comma and the space after it is skipped, so "ann, bob;cy" gives
    // three entries.
    static const QRegularExpression cut(QStringLiteral("[,; \\n\\r\\t]"));
    return text.split(cut, Qt::SkipEmptyParts);
}

QJsonObject PgRecShare::saveBody(bool regenerate, int access, const QDateTime &now) const
{
    QJsonObject body{{QStringLiteral("enabled"), true}};
    if (regenerate)
        body.insert(QStringLiteral("regenerate"), true);
    // An access outside 1 to 3 leaves the mode out of the body, and the people's addresses go
    // along only with mode 1.
    if (access >= 1 && access <= 3) {
        body.insert(QStringLiteral("accessMode"), access == 1   ? QStringLiteral("people")
                                                  : access == 2 ? QStringLiteral("account")
                                                                : QStringLiteral("link"));
        if (access == 1)
            body.insert(QStringLiteral("allowedEmails"), QJsonArray::fromStringList(addresses(m_people)));
    }
    // Three cases: a typed passcode is sent, a switched-off one that the service still has is
    // removed with null, and otherwise the key is left out. So an empty field with the switch on
    // leaves the stored passcode alone, which is why the hint says to type to change it.
    if (m_passOn && !m_pass.isEmpty())
        body.insert(QStringLiteral("passcode"), m_pass);
    else if (!m_passOn && m_hasPass)
        body.insert(QStringLiteral("passcode"), QJsonValue::Null);
    if (m_expTouched && m_expOn) {
        // Seconds for 30 days (choice 1), 90 days (choice 2) and 7 days (anything else). Choice 0
        // saved at 10:00 UTC expires at 10:00 UTC seven days later. The text ends in Z, so the
        // time must be turned to UTC first.
        const qint64 validity = m_expiry == 1 ? 2592000 : m_expiry == 2 ? 7776000 : 604800;
        body.insert(QStringLiteral("expiresAt"),
                    now.toUTC().addSecs(validity).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000Z")));
    } else if (m_expTouched && m_hasExp) {
        body.insert(QStringLiteral("expiresAt"), QJsonValue::Null);
    }
    body.insert(QStringLiteral("allowDownload"), m_download);
    return body;
}

void PgRecShare::loadShare()
{
    if (!m_closed)
        send(QStringLiteral("GET"), std::nullopt, 0);
}

void PgRecShare::makeShare(bool regenerate, int access)
{
    if (m_closed)
        return;
    m_line = QStringLiteral("Working\u2026");
    emit changed();
    // The kind given here is a placeholder; send replaces it for a PUT once it knows whether a
    // link was copied.
    send(QStringLiteral("PUT"), saveBody(regenerate, access, QDateTime::currentDateTimeUtc()), -1);
}

void PgRecShare::shareOff()
{
    if (!m_closed)
        send(QStringLiteral("DELETE"), std::nullopt, 0);
}

void PgRecShare::pickAccess(int mode)
{
    // The list closes even when the current mode is picked again, which sends nothing.
    setOptsOpen(false);
    if (m_closed || mode == m_mode)
        return;
    if (mode == 0)
        shareOff();
    else
        makeShare(false, mode);
}

void PgRecShare::copyLinkQuiet()
{
    if (m_closed)
        return;
    // With no link known, a regenerating PUT is sent with the access mode untouched, and send
    // copies the link when the reply arrives.
    if (m_link.isEmpty())
        makeShare(true, -1);
    else
        m_pasteboard.setText(m_link);
}

void PgRecShare::copyLink()
{
    if (m_closed)
        return;
    if (m_link.isEmpty()) {
        makeShare(true, -1);
        return;
    }
    m_pasteboard.setText(m_link);
    m_line = QStringLiteral("Link copied.");
    emit changed();
}

QCoro::Task<void> PgRecShare::send(QString method, std::optional<QJsonObject> body, int kind)
{
    // The object can be destroyed while the request is out, so it is tested before any member is
    // used after the wait. The parameters are taken by value for the same reason: the caller's own
    // may be gone by then.
    QPointer<PgRecShare> self(this);
    ++m_busy;
    // Encoding keeps the id within one path segment: "a/b" is sent as "a%2Fb".
    const QString path =
        QStringLiteral("/recordings/") + QString::fromLatin1(QUrl::toPercentEncoding(m_id)) + QStringLiteral("/share");
    // Built before the wait: GCC 12 mishandles a conditional's temporaries inside co_await.
    std::optional<QJsonValue> json;
    if (body)
        json = QJsonValue(*body);
    const PgEnv env = co_await PgApi::send(method, path, std::move(json));
    if (!self)
        co_return;
    // Counted down before the closed check, so the count returns to zero for a closed player too.
    --m_busy;
    if (m_closed)
        co_return;
    const std::optional<QJsonObject> object = PgRecK::jsonObject(env.body);
    if (method == u"PUT") {
        bool copied = false;
        if (env.ok && object) {
            // The service's own address wins; a token alone is made into a link on the web base.
            QString link = object->value(QStringLiteral("url")).toString();
            const QString token = object->value(QStringLiteral("token")).toString();
            if (link.isEmpty() && !token.isEmpty())
                link = PgWeb::base() + QStringLiteral("/rec#") + token;
            if (!link.isEmpty()) {
                m_pasteboard.setText(link);
                m_link = link;
                copied = true;
            }
        }
        TdxLog::line(QStringLiteral("recplayer: share link (HTTP %1, %2)")
                         .arg(env.status)
                         .arg(copied ? QStringLiteral("copied") : QStringLiteral("no link")));
        // 1 means the link was copied, 2 that the reply held none. A failed PUT also gets 2, but
        // apply reads the kind only for a 2xx status.
        kind = copied ? 1 : 2;
    } else if (method == u"DELETE") {
        TdxLog::line(QStringLiteral("recplayer: share off (HTTP %1)").arg(env.status));
    }
    apply(env.status, object, kind);
}

void PgRecShare::apply(int status, const std::optional<QJsonObject> &object, int kind)
{
    const bool ok = status >= 200 && status <= 299;
    // Without a JSON object the code stays empty, so a match on a named code below also proves
    // that the object is there to dereference.
    const QString code = object ? object->value(QStringLiteral("code")).toString() : QString();
    if (!ok) {
        // Returning early in the failure cases keeps what the user typed, so it can be corrected
        // and saved again. A refusal with 400 leaves sharing enabled; the other failures disable
        // it.
        if (status == 400 && code == u"SHARE_ACCESS_NO_ACCOUNT") {
            m_line = QStringLiteral("This recording does not belong to an account.");
            m_enabled = true;
        } else if (status == 400 && code == u"SHARE_BAD_EMAIL") {
            // The service names the address it refused.
            m_line = QStringLiteral("Not saved. ") +
                     PgApi::errorMessage(QString::fromUtf8(QJsonDocument(*object).toJson()),
                                         QStringLiteral("An address is not an e-mail address."));
            m_enabled = true;
        } else if (status == 400) {
            m_line = QStringLiteral("Not saved. The passcode needs 6 to 64 characters.");
            m_enabled = true;
        } else if (status == 409) {
            m_line = QStringLiteral("This recording has no video to share.");
            m_enabled = false;
        } else if (status == 503) {
            m_line = code == u"RECORDING_SHARE_ACCESS_DISABLED"
                         ? QStringLiteral("This link access is not switched on yet.")
                         : QStringLiteral("Sharing is switched off.");
            m_enabled = false;
        } else {
            m_line = QStringLiteral("Sharing is not available right now.");
            m_enabled = false;
        }
        emit changed();
        return;
    }
    // A 2xx reply without a JSON object reads as an empty one, and so as sharing switched off.
    const QJsonObject o = object.value_or(QJsonObject());
    const bool enabled = boolOf(o, QStringLiteral("enabled"));
    const bool hasPass = boolOf(o, QStringLiteral("hasPasscode"));
    const bool dl = boolOf(o, QStringLiteral("allowDownload"));
    const bool expired = boolOf(o, QStringLiteral("expired"));
    const QString expiresAt = o.value(QStringLiteral("expiresAt")).toString();
    const QString mode = o.value(QStringLiteral("accessMode")).toString();
    if (enabled) {
        QString details;
        const QString dot = QStringLiteral(" \u00B7 ");
        if (hasPass)
            details += dot + QStringLiteral("passcode");
        // The first ten characters are shown as the date; a shorter text counts as no expiry, here
        // and for m_hasExp below.
        if (expiresAt.size() >= 10)
            details += dot + (expired ? QStringLiteral("expired ") : QStringLiteral("expires ")) + expiresAt.left(10);
        if (dl)
            details += dot + QStringLiteral("download allowed");
        // A copied link with a passcode and downloads reads "Link copied. Link · passcode ·
        // download allowed." With no details, only the first part is left.
        m_line = (kind == 2   ? QStringLiteral("Saved. The link is unchanged. ")
                  : kind == 1 ? QStringLiteral("Link copied. ")
                              : QString()) +
                 (details.isEmpty() ? QString() : QStringLiteral("Link") + details + u'.');
    } else {
        m_line.clear();
    }
    m_enabled = true;
    m_on = enabled;
    m_hasPass = enabled && hasPass;
    if (!enabled) {
        m_hasExp = false;
        // A link that was switched off is forgotten, so the next copy asks for a new one instead
        // of handing out the old.
        m_link.clear();
    } else {
        m_hasExp = expiresAt.size() >= 10;
    }
    // The fields now mirror the service, so the expiry counts as untouched until the user changes
    // it again.
    m_expTouched = false;
    // While sharing is on, a missing or unknown mode counts as 3, anyone with the link.
    m_mode = !enabled ? 0 : mode == u"people" ? 1 : mode == u"account" ? 2 : 3;
    QStringList emails;
    for (const QJsonValue &v : o.value(QStringLiteral("allowedEmails")).toArray()) {
        if (v.isString())
            emails.append(v.toString());
    }
    // Joined with separators that addresses() cuts at, so an unedited field is sent back as the
    // same list.
    m_people = emails.join(QStringLiteral(", "));
    m_passOn = m_hasPass;
    // Cleared so that the next save does not send the passcode again; the hint tells whether one
    // is set.
    m_pass.clear();
    m_passHint = m_hasPass ? kPassSet : kNoPass;
    m_download = dl && enabled;
    m_expOn = m_hasExp;
    m_expiry = 0;
    m_loaded = true;
    emit changed();
}
