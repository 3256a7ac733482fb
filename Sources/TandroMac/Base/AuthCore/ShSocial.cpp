/*
 * Stateless helpers for browser sign-in. randomUrlToken and pkceChallenge both finish in urlToken
 * and both report failure as an empty string, so a caller has to check the result before building
 * a URL from it.
 */
#include "ShSocial.h"

#include <QByteArray>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>

QString ShSocial::urlToken(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool ShSocial::validId(const QString &id)
{
    if (id.size() < 2 || id.size() > 20)
        return false;
    // The comparison is by character code, so capitals, digits, hyphens and accented letters all
    // fail.
    return std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); });
}

QString ShSocial::randomUrlToken(int bytes)
{
    if (bytes < 1 || bytes > 256)
        return {};
    QByteArray raw(bytes, Qt::Uninitialized);
    // RAND_bytes returns 1 only on success. The buffer is uninitialized until then, so after a
    // failure it is dropped, not encoded.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(raw.data()), bytes) != 1)
        return {};
    // Without padding, 32 bytes give 43 characters and 24 bytes give 32.
    return urlToken(raw);
}

QString ShSocial::pkceChallenge(const QString &verifier)
{
    if (verifier.isEmpty())
        return {};
    // Checked before toLatin1(), which would replace characters beyond Latin-1 and so hash a
    // different text from the verifier that is sent later.
    const bool ascii = std::all_of(verifier.cbegin(), verifier.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii)
        return {};
    const QByteArray input = verifier.toLatin1();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(input.constData(), static_cast<size_t>(input.size()), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    // The buffer has room for the largest digest; length cuts it to the 32 bytes SHA-256 wrote.
    return urlToken(QByteArray(reinterpret_cast<const char *>(digest), static_cast<qsizetype>(length)));
}

// Codes are compared exactly. An unknown or empty code falls to the general sentence at the end,
// so the user always gets some text.
QString ShSocial::errorText(const QString &code, const QString &label)
{
    if (code == QLatin1String("cancelled"))
        return QStringLiteral("Sign-in with %1 was cancelled, so nothing changed. You can try again or sign in with "
                              "your email.")
            .arg(label);
    if (code == QLatin1String("state"))
        return QStringLiteral("That sign-in expired or was finished in a different browser window. Please try again.");
    if (code == QLatin1String("email_unverified"))
        return QStringLiteral("Your %1 account has no verified email address, so Tandro couldn't sign you in. ")
                   .arg(label) +
               QStringLiteral("Verify your email with %1, or sign in with your email and password.").arg(label);
    if (code == QLatin1String("signup_closed"))
        return QStringLiteral("There is no Tandro account for that email yet. Sign-up is by invitation - ask your "
                              "school's admin for an invite.");
    if (code == QLatin1String("disabled"))
        return QStringLiteral("Sign-in with %1 isn't available right now. Please sign in with your email and password.")
            .arg(label);
    if (code == QLatin1String("invalid"))
        return QStringLiteral("The sign-in request was not accepted. Please update Tandro, then try again.");
    return QStringLiteral("Tandro couldn't complete sign-in with %1. Please try again in a moment.").arg(label);
}
