/*
 * Compares ShSocial's static helpers for signing in through an outside provider with fixed
 * expected results. No state passes between the tests, so they can run in any order. A function
 * whose name ends in _data fills a table, and Qt Test then runs the function of the same name once
 * for each row, with QFETCH picking the row's values by column name.
 */
#include "ShSocial.h"
#include "TestEnv.h"

#include <QTest>

// PKCE (RFC 7636, Appendix B), random URL-safe tokens, provider ids and error sentences.
class TestAuthSocial : public QObject
{
    Q_OBJECT

private slots:
    // The challenge is the SHA-256 digest of the verifier's ASCII bytes in unpadded base64url: 32
    // digest bytes make 43 characters. A padded or standard base64 result would not match.
    void challengeOfTheRfcVerifier()
    {
        QCOMPARE(ShSocial::pkceChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
                 QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
    }

    // Ties the encoder to the same example from the other end. The first three bytes 116, 24, 223
    // split into the 6-bit groups 29, 1, 35, 31, which are the letters "dBjf" at the start of the
    // expected text.
    void rfcOctetsEncodeToTheRfcVerifier()
    {
        static const unsigned char octets[32] = {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                                                 125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                                                 191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
        // The length is passed because the array has no terminating zero; without it QByteArray
        // would read on past the last byte.
        QCOMPARE(ShSocial::urlToken(QByteArray(reinterpret_cast<const char *>(octets), 32)),
                 QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
    }

    void challengeRefusals_data()
    {
        QTest::addColumn<QString>("verifier");
        // Both rows must give an empty string instead of a challenge made from unusable input. The
        // second is the example verifier with just its last letter changed, so that one character
        // alone causes the refusal.
        QTest::newRow("empty") << QString();
        QTest::newRow("outside ASCII") << QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXé");
    }

    void challengeRefusals()
    {
        QFETCH(QString, verifier);
        QCOMPARE(ShSocial::pkceChallenge(verifier), QString());
    }

    void randomTokens_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("length");
        // Unpadded base64 needs the byte count times 4/3, rounded up: 1 byte gives 2 characters,
        // 24 give 32, 32 give 43 and 256 give 342. The counts 0 and 257 lie just outside the
        // accepted range and yield an empty token.
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("too many") << 257 << 0;
        QTest::newRow("one") << 1 << 2;
        QTest::newRow("state") << 24 << 32;
        QTest::newRow("verifier") << 32 << 43;
        QTest::newRow("most") << 256 << 342;
    }

    void randomTokens()
    {
        QFETCH(int, bytes);
        QFETCH(int, length);
        const QString token = ShSocial::randomUrlToken(bytes);
        QCOMPARE(token.size(), length);
        // The characters '+', '/' and '=' of standard base64 would fail here, as they have a
        // meaning of their own in a URL.
        for (const QChar c : token)
            QVERIFY2(c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'), qPrintable(token));
        // Fresh each time: one byte repeats by chance one draw in 256, eight draws in a row never.
        if (length > 0) {
            // An empty token is left out, since two empty tokens are equal every time. For the
            // rest the loop ends at the first draw that differs.
            bool differs = false;
            for (int i = 0; i < 8 && !differs; ++i)
                differs = ShSocial::randomUrlToken(bytes) != token;
            QVERIFY(differs);
        }
    }

    void providerIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        // The rows mark the edges of the rule: 2 to 20 lowercase letters and nothing else. Lengths
        // 2 and 20 pass while 1 and 21 fail, and "../x" shows that an id can't carry path
        // characters.
        QTest::newRow("google") << QStringLiteral("google") << true;
        QTest::newRow("two letters") << QStringLiteral("ab") << true;
        QTest::newRow("twenty letters") << QStringLiteral("abcdefghijklmnopqrst") << true;
        QTest::newRow("one letter") << QStringLiteral("a") << false;
        QTest::newRow("21 letters") << QStringLiteral("abcdefghijklmnopqrstu") << false;
        QTest::newRow("capital") << QStringLiteral("Google") << false;
        QTest::newRow("digit") << QStringLiteral("google2") << false;
        QTest::newRow("hyphen") << QStringLiteral("my-id") << false;
        QTest::newRow("underscore") << QStringLiteral("my_id") << false;
        QTest::newRow("path") << QStringLiteral("../x") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void providerIds()
    {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        QCOMPARE(ShSocial::validId(id), valid);
    }

    void errorSentences_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sentence");
        // The expected sentences hold the name handed to errorText, here "Acme ID", so they check
        // the wording and the places where the name goes in.
        QTest::newRow("cancelled") << QStringLiteral("cancelled")
                                   << QStringLiteral("Sign-in with Acme ID was cancelled, so nothing changed. You can "
                                                     "try again or sign in with your email.");
        QTest::newRow("unverified")
            << QStringLiteral("email_unverified")
            << QStringLiteral("Your Acme ID account has no verified email address, so Tandro couldn't sign you in. "
                              "Verify your email with Acme ID, or sign in with your email and password.");
        QTest::newRow("disabled") << QStringLiteral("disabled")
                                  << QStringLiteral("Sign-in with Acme ID isn't available right now. Please sign in "
                                                    "with your email and password.");
        QTest::newRow("generic error") << QStringLiteral("error")
                                       << QStringLiteral("Tandro couldn't complete sign-in with Acme ID. Please try "
                                                         "again in a moment.");
        // Codes are matched with their case: "Cancelled" is not "cancelled", so it gets the same
        // general sentence as the code "error".
        QTest::newRow("unknown code") << QStringLiteral("Cancelled")
                                      << QStringLiteral("Tandro couldn't complete sign-in with Acme ID. Please try "
                                                        "again in a moment.");
    }

    void errorSentences()
    {
        QFETCH(QString, code);
        QFETCH(QString, sentence);
        QCOMPARE(ShSocial::errorText(code, QStringLiteral("Acme ID")), sentence);
    }
};

// The moc output is included below because the class with Q_OBJECT is declared in a source file,
// not in a header.
TANDRO_TEST_MAIN_CORE(TestAuthSocial)
#include "tst_auth_social.moc"
