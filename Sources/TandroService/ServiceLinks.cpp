#include "ServiceLinks.h"

#include "ServiceSecret.h"
#include "TandroService.h"

#include <QMessageAuthenticationCode>
#include <QUrl>

namespace ServiceLinks {

namespace {

// 32 characters of base64url: 192 bits.
constexpr qsizetype kKeyChars = 32;

const QString kSecret = QStringLiteral("linkSecret");

// Empty without the secret.
QString keyOf(TandroService &s, const QString &meetingId, const QString &passcode)
{
    const QByteArray key = ServiceSecret::of(s, kSecret);
    if (key.size() < 32)
        return {};
    const QByteArray mac = QMessageAuthenticationCode::hash((meetingId + u'\n' + passcode).toUtf8(), key,
                                                            QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).left(kKeyChars));
}

} // namespace

bool ensureSecret(TandroService &s)
{
    return !ServiceSecret::ensure(s, kSecret).isEmpty();
}

QString joinUrl(TandroService &s, const QString &meetingId, const QString &passcode)
{
    QString url = s.webBase() + QStringLiteral("/j/") + meetingId;
    if (passcode.isEmpty())
        return url;
    // Without the secret (it could not be read), the link carries the passcode as it did before.
    const QString key = keyOf(s, meetingId, passcode);
    return url + QStringLiteral("?pwd=") +
           (key.isEmpty() ? QString::fromLatin1(QUrl::toPercentEncoding(passcode)) : key);
}

bool isLinkKey(TandroService &s, const QString &meetingId, const QString &passcode, const QString &given)
{
    if (passcode.isEmpty() || given.size() != kKeyChars)
        return false;
    const QByteArray a = keyOf(s, meetingId, passcode).toLatin1();
    if (a.size() != kKeyChars)
        return false;
    const QByteArray b = given.toLatin1();
    char diff = 0;
    for (qsizetype i = 0; i < kKeyChars; ++i)
        diff |= char(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace ServiceLinks
