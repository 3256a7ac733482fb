/*
 * Keeps the latest calls in memory, with secrets replaced by a keyed fingerprint. add() copies a
 * request into an entry, sends the query, headers and body through the redactor that fits each,
 * then drops the oldest entry if the list is full. The redactors share isSecretName() to judge
 * names and redacted() to make the mark. JSON and form values are decoded first, so a secret gets
 * the same mark in either.
 */
#include "ServiceRequestLog.h"

#include <QJsonArray>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QUrl>

#include <vector>

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end (one past the closing quote) of the JSON string starting at `from`.
qsizetype stringEnd(const QByteArray &text, qsizetype from)
{
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string: in "a\"b" from 0, the quote at 3 is skipped and the result is 6.
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return text.size();
}

QString decodeJsonString(const QByteArray &token)
{
    const QJsonDocument doc = QJsonDocument::fromJson('[' + token + ']');
    return doc.array().at(0).toString();
}

bool looksLikeJson(const ServiceRequest &request)
{
    const QByteArray trimmed = request.body.trimmed();
    return request.header("Content-Type").contains("json") || trimmed.startsWith('{') || trimmed.startsWith('[');
}

} // namespace

ServiceRequestLog::ServiceRequestLog()
    : m_key(32, Qt::Uninitialized)
{
    // Eight 32-bit numbers fill the 32 bytes. Each log object draws its own key, so marks can be
    // compared only within one log.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(m_key.data()), m_key.size() / 4);
}

void ServiceRequestLog::setCapacity(qsizetype entries)
{
    // A negative capacity counts as 0, and the loop below then empties the list.
    m_capacity = qMax<qsizetype>(entries, 0);
    while (m_entries.size() > m_capacity)
        m_entries.removeFirst();
}

void ServiceRequestLog::add(const ServiceRequest &request, int status)
{
    // Past this check the capacity is at least 1, so the removeFirst() below finds an entry
    // whenever the list is full.
    if (!enabled())
        return;
    LoggedRequest entry;
    entry.method = request.method;
    entry.path = request.path;
    entry.query = QString::fromLatin1(redactForm(request.query.toString(QUrl::FullyEncoded).toLatin1()));
    for (const auto &h : request.headers)
        entry.headers.append({h.first, redactHeader(h.first, h.second)});
    if (request.header("Content-Type").contains("x-www-form-urlencoded"))
        entry.body = redactForm(request.body);
    else if (looksLikeJson(request))
        entry.body = redactJson(request.body);
    else
        entry.body = request.body;
    // Cut only after redaction: redactJson() needs the whole document to parse, and a cut one
    // would not.
    if (entry.body.size() > kBodyBytes) {
        entry.body.truncate(kBodyBytes);
        entry.bodyCut = true;
    }
    entry.status = status;
    if (m_entries.size() >= m_capacity)
        m_entries.removeFirst();
    m_entries.append(std::move(entry));
}

QByteArray ServiceRequestLog::redacted(QByteArrayView secret) const
{
    // Twelve hex digits are the first 6 bytes of the HMAC: enough to tell secrets apart in a test,
    // while the secret itself is not kept.
    const QByteArray mac =
        QMessageAuthenticationCode::hash(secret.toByteArray(), m_key, QCryptographicHash::Sha256).toHex().left(12);
    return "[redacted:" + mac + ']';
}

bool ServiceRequestLog::isSecretName(QStringView name)
{
    const QString lower = name.toString().toLower();
    static const char *const kWords[] = {"password", "passcode", "passwd", "token", "secret", "verifier", "cookie"};
    for (const char *word : kWords) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    // These short names must match whole: searched for inside a name, "code" would also hit
    // "statusCode". The words above match anywhere, as in "accessToken" or "Set-Cookie".
    return lower == QLatin1String("code") || lower == QLatin1String("pwd") || lower == QLatin1String("otp") ||
           lower == QLatin1String("authorization") || lower == QLatin1String("proxy-authorization");
}

// Replaces the values of secret members in place, so that the rest of the body keeps its bytes.
QByteArray ServiceRequestLog::redactJson(const QByteArray &body) const
{
    // The document is parsed only to check it; the scan below does no syntax checks and relies on
    // well-formed text.
    QJsonParseError error{};
    QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return body;
    QByteArray out;
    out.reserve(body.size());
    std::vector<char> open;
    bool expectName = false;
    bool secretValue = false;
    qsizetype i = 0;
    while (i < body.size()) {
        const char c = body[i];
        if (isJsonSpace(c) || c == ':') {
            out += c;
            ++i;
        } else if (c == '{' || c == '[') {
            open.push_back(c);
            expectName = c == '{';
            secretValue = false;
            out += c;
            ++i;
        } else if (c == '}' || c == ']') {
            if (!open.empty())
                open.pop_back();
            expectName = false;
            out += c;
            ++i;
        } else if (c == ',') {
            // The innermost open bracket decides what follows a comma: a member name in an object,
            // another value in an array.
            expectName = !open.empty() && open.back() == '{';
            secretValue = false;
            out += c;
            ++i;
        } else if (c == '"') {
            const qsizetype end = stringEnd(body, i);
            const QByteArray token = body.mid(i, end - i);
            if (expectName) {
                // The name sets the flag and the colon leaves it alone, so it reaches the value:
                // in {"id":1,"otp":42} the 1 is copied and the 42 becomes a quoted mark.
                secretValue = isSecretName(decodeJsonString(token));
                expectName = false;
                out += token;
            } else if (secretValue) {
                out += '"' + redacted(decodeJsonString(token).toUtf8()) + '"';
                secretValue = false;
            } else {
                out += token;
            }
            i = end;
        } else {
            // A number, true, false or null runs up to a space or a delimiter. Its mark is put in
            // quotes, so the result is still valid JSON.
            qsizetype end = i;
            while (end < body.size() && !isJsonSpace(body[end]) && !QByteArrayView(",]}:").contains(body[end]))
                ++end;
            const QByteArray token = body.mid(i, end - i);
            out += secretValue ? '"' + redacted(token) + '"' : token;
            secretValue = false;
            i = qMax(end, i + 1);
        }
    }
    return out;
}

QByteArray ServiceRequestLog::redactForm(const QByteArray &text) const
{
    if (text.isEmpty())
        return text;
    QList<QByteArray> pieces = text.split('&');
    for (QByteArray &piece : pieces) {
        const qsizetype eq = piece.indexOf('=');
        if (eq < 0)
            continue;
        QByteArray name = piece.left(eq);
        QByteArray value = piece.mid(eq + 1);
        // In form text '+' stands for a space and letters may be percent-encoded, so the name is
        // decoded before it is judged: "pass%77ord" is "password".
        if (!isSecretName(QUrl::fromPercentEncoding(name.replace('+', ' '))))
            continue;
        const QByteArray plain = QUrl::fromPercentEncoding(value.replace('+', ' ')).toUtf8();
        // The mark is percent-encoded to keep the form well formed: it reads "%5Bredacted%3A…%5D".
        piece = piece.left(eq + 1) + QUrl::toPercentEncoding(QString::fromLatin1(redacted(plain)));
    }
    return pieces.join('&');
}

QByteArray ServiceRequestLog::redactHeader(const QByteArray &name, const QByteArray &value) const
{
    if (!isSecretName(QString::fromLatin1(name)))
        return value;
    const QByteArray lower = name.toLower();
    if (lower == "authorization" || lower == "proxy-authorization") {
        // The scheme stays readable: "Bearer [redacted:…]".
        const qsizetype space = value.indexOf(' ');
        // A value without a scheme, or one that starts with a space, falls through and is replaced
        // whole.
        if (space > 0)
            return value.left(space + 1) + redacted(value.mid(space + 1).trimmed());
    }
    if (lower == "cookie") {
        // Each cookie keeps its name.
        QList<QByteArray> cookies = value.split(';');
        for (QByteArray &cookie : cookies) {
            const qsizetype eq = cookie.indexOf('=');
            cookie = eq < 0 ? redacted(cookie.trimmed()) : cookie.left(eq + 1) + redacted(cookie.mid(eq + 1));
        }
        return cookies.join(';');
    }
    return redacted(value);
}
