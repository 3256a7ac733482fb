#pragma once
// Small pieces of browser sign-in: the PKCE verifier's S256 challenge, random URL-safe
// tokens, the provider-id check and the sentences for the error codes the browser brings back.

#include <QString>

class ShSocial
{
public:
    // 2 to 20 lower-case ASCII letters: safe to put into a start URL as it is.
    static bool validId(const QString &id);
    // `bytes` (1 to 256) secure random bytes as unpadded URL-safe Base64; empty on failure.
    static QString randomUrlToken(int bytes);
    // Unpadded URL-safe Base64: standard Base64 with "+" as "-", "/" as "_" and no "=".
    static QString urlToken(const QByteArray &bytes);
    // SHA-256 of the verifier's ASCII bytes as unpadded URL-safe Base64; empty for an empty
    // verifier or one with a character outside ASCII.
    static QString pkceChallenge(const QString &verifier);
    // What the user reads for an error code, naming the provider by its label.
    static QString errorText(const QString &code, const QString &label);
};
