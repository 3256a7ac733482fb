/*
 * Turns a message position into a text token and back, so an older page can be asked for without a
 * stored record of each cursor. make joins conversation, position and current second with bars,
 * signs them by HMAC-SHA256 and encodes both halves; read undoes this, checking the signature
 * before it parses a field. Both take the key from the meta table, where the first call puts it,
 * so replacing that row makes outstanding cursors unreadable.
 */
#include "ServiceTeamChatCursor.h"

#include "TandroService.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace ServiceTeamChatCursor {

namespace {

constexpr auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

std::optional<QByteArray> key(TandroService &s)
{
    const auto stored = s.db().scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'teamChatCursorKey'"));
    if (stored && !stored->toString().isEmpty())
        return QByteArray::fromHex(stored->toString().toLatin1());
    // The 32 bytes are filled as eight 32-bit words, so another size must stay a multiple of four
    // or its tail is left uninitialized.
    QByteArray made(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(made.data()), made.size() / 4);
    if (!s.db().exec(QStringLiteral("INSERT OR IGNORE INTO meta (key, value) VALUES ('teamChatCursorKey', ?)"),
                     {QString::fromLatin1(made.toHex())}))
        return std::nullopt;
    // Another worker may have stored its key first; everyone signs with the stored one.
    const auto now = s.db().scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'teamChatCursorKey'"));
    if (!now)
        return std::nullopt;
    return QByteArray::fromHex(now->toString().toLatin1());
}

QByteArray sign(const QByteArray &key, const QByteArray &body)
{
    return QMessageAuthenticationCode::hash(body, key, QCryptographicHash::Sha256);
}

} // namespace

QString make(TandroService &service, const QString &convId, qint64 beforeSeq)
{
    const auto k = key(service);
    if (!k)
        return {};
    // For conversation c1 and position 57 the body is c1|57| and then the seconds. An id with a
    // bar in it would give read more than three fields and be refused.
    const QByteArray body = convId.toUtf8() + '|' + QByteArray::number(beforeSeq) + '|' +
                            QByteArray::number(service.now().toSecsSinceEpoch());
    return QString::fromLatin1(body.toBase64(kB64) + '.' + sign(*k, body).toBase64(kB64));
}

std::optional<qint64> read(TandroService &service, const QString &convId, const QString &cursor)
{
    const QList<QByteArray> parts = cursor.toLatin1().split('.');
    // The URL-safe base64 alphabet has no dot, so a cursor from make splits into exactly two
    // parts.
    if (parts.size() != 2)
        return std::nullopt;
    const auto bodyResult = QByteArray::fromBase64Encoding(parts[0], kB64);
    const auto macResult = QByteArray::fromBase64Encoding(parts[1], kB64);
    const auto k = key(service);
    if (!bodyResult || !macResult || !k)
        return std::nullopt;
    const QByteArray *body = &bodyResult.decoded;
    const QByteArray *mac = &macResult.decoded;
    const QByteArray expected = sign(*k, *body);
    // A comparison that does not stop at the first difference.
    if (mac->size() != expected.size())
        return std::nullopt;
    int diff = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        diff |= (*mac)[i] ^ expected[i];
    if (diff != 0)
        return std::nullopt;
    const QList<QByteArray> fields = body->split('|');
    if (fields.size() != 3 || QString::fromUtf8(fields[0]) != convId)
        return std::nullopt;
    bool seqOk = false;
    bool atOk = false;
    const qint64 seq = fields[1].toLongLong(&seqOk);
    const qint64 at = fields[2].toLongLong(&atOk);
    // An age of exactly 86400 seconds still passes; a negative one, as after a clock set back, is
    // refused.
    const qint64 age = service.now().toSecsSinceEpoch() - at;
    if (!seqOk || !atOk || seq < 0 || age < 0 || age > kLifetimeSec)
        return std::nullopt;
    return seq;
}

} // namespace ServiceTeamChatCursor
