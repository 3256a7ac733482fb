#include "DemoStart.h"
#include "ShSocial.h"
#include "TandroService.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {

// Nothing has to listen here; the port only needs to be one the service accepts and to come back
// in the redirect.
constexpr int kAppPort = 45678;
// Sent as "dstate" and expected back unchanged as "state", on errors too.
const QString kDstate = QStringLiteral("Zm9vYmFyYmF6cXV4cXV1eDEyMzQ1Njc4");

} // namespace

// The stand-in service's side of browser sign-in: providers, the provider start page and its
// form, the redirect to the loopback listener, the code exchange and the done page.
class TestAuthDesktopService : public QObject
{
    Q_OBJECT

    TandroService m_service;
    QNetworkAccessManager m_net;
    // openForm() sends its challenge and exchange() its value, so replacing it between the two
    // would make the code unusable.
    QString m_verifier;

    // A copy of what the tests need from a reply, so it outlives the reply object. The status
    // stays 0 when no HTTP answer came.
    struct Answer
    {
        int status = 0;
        QString location;
        QByteArray body;
        QList<QNetworkReply::RawHeaderPair> headers;
        // A body that is not a JSON object gives an empty object, so lookups in it find nothing
        // and the comparisons fail normally.
        QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
        // HTTP header names ignore case, so the comparison does too. The first match wins, and a
        // missing header gives an empty value.
        QByteArray header(const QByteArray &name) const
        {
            for (const auto &h : headers) {
                if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                    return h.second;
            }
            return {};
        }
    };

    Answer send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
                const QByteArray &type = "application/json")
    {
        QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_service.port()).arg(pathAndQuery)));
        // The tests check the 302 and 303 answers and their Location. Following them would lead to
        // the app's port, where this test runs no listener.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // The default body is null, which keeps the content type off plain GET requests; an empty
        // but non-null body would still get one.
        if (!body.isNull())
            req.setHeader(QNetworkRequest::ContentTypeHeader, type);
        QNetworkReply *reply = m_net.sendCustomRequest(req, method, body);
        QSignalSpy done(reply, &QNetworkReply::finished);
        // Runs the event loop until the reply finishes or 10 seconds pass. The spy can be attached
        // after sending because the reply finishes from the event loop, not inside the send call.
        done.wait(10000);
        Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.location = QString::fromUtf8(reply->rawHeader("Location"));
        a.body = reply->readAll();
        a.headers = reply->rawHeaderPairs();
        reply->deleteLater();
        return a;
    }

    // A null port or state leaves the parameter out, which is how the rows for missing values are
    // made: with a null port the query goes from intent straight to challenge. Values are joined
    // as they are, so a caller must encode special characters itself.
    QString startQuery(const QString &challenge, const QString &port = QString::number(kAppPort),
                       const QString &client = QStringLiteral("desktop"), const QString &dstate = kDstate)
    {
        QString q = QStringLiteral("?client=%1&intent=signin").arg(client);
        if (!port.isNull())
            q += QStringLiteral("&port=") + port;
        q += QStringLiteral("&challenge=") + challenge;
        if (!dstate.isNull())
            q += QStringLiteral("&dstate=") + dstate;
        return q;
    }

    // Opens a start page and returns the form's flow value.
    QString openForm(const QString &provider = QStringLiteral("google"))
    {
        // Uses the shared verifier's challenge, so that exchange() with m_verifier fits whatever
        // code comes out of this form.
        const Answer a = send("GET", QStringLiteral("/v1/auth/oauth/%1/start").arg(provider) +
                                         startQuery(ShSocial::pkceChallenge(m_verifier)));
        // Picks the hidden field's value out of the HTML; the pattern expects name directly before
        // value. A page without the form gives a null string.
        const auto m = QRegularExpression(QStringLiteral("name=\"flow\" value=\"([A-Za-z0-9_-]+)\""))
                           .match(QString::fromUtf8(a.body));
        return m.hasMatch() ? m.captured(1) : QString();
    }

    Answer submit(const QString &flow, const QString &login, const QString &password,
                  const QString &action = QStringLiteral("signin"), const QString &provider = QStringLiteral("google"))
    {
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("flow"), flow);
        form.addQueryItem(QStringLiteral("login"), QString::fromLatin1(QUrl::toPercentEncoding(login)));
        form.addQueryItem(QStringLiteral("password"), QString::fromLatin1(QUrl::toPercentEncoding(password)));
        form.addQueryItem(QStringLiteral("action"), action);
        return send("POST", QStringLiteral("/v1/auth/oauth/%1/signin").arg(provider),
                    form.toString(QUrl::FullyEncoded).toUtf8(), "application/x-www-form-urlencoded");
    }

    // The callback query the service sent the browser to, checked to lead to the app's listener.
    QUrlQuery callback(const Answer &a)
    {
        const QUrl url(a.location);
        // Any other target gives an empty query, so the caller's check of state, error or code
        // then fails instead of passing on a wrong redirect.
        if (url.scheme() != QLatin1String("http") || url.host() != QLatin1String("127.0.0.1") ||
            url.port() != kAppPort || url.path() != QLatin1String("/callback"))
            return {};
        return QUrlQuery(url);
    }

    // Goes through form, submit and redirect to get a fresh code; a refused sign-in gives an empty
    // string.
    QString codeFor(const QString &login, const QString &password)
    {
        return callback(submit(openForm(), login, password)).queryItemValue(QStringLiteral("code"));
    }

    // An empty verifier is still sent, as an empty string, and not left out of the body.
    Answer exchange(const QString &code, const QString &verifier)
    {
        return send("POST", QStringLiteral("/v1/auth/desktop/exchange"),
                    QJsonDocument(QJsonObject{{"code", code}, {"verifier", verifier}, {"deviceName", "lab"}}).toJson());
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(startDemo(m_service, &error), qPrintable(error));
        // Made once per run and kept for all tests, because each form opened later is bound to it.
        m_verifier = ShSocial::randomUrlToken(32);
    }

    void providersOfferedToDesktopApps()
    {
        QCOMPARE(send("GET", QStringLiteral("/v1/auth/desktop")).json().value("desktop"), QJsonValue(true));
        const QJsonArray list = send("GET", QStringLiteral("/v1/auth/providers")).json().value("providers").toArray();
        QStringList ids;
        // Joining id and label checks their pairing and the order of the list in one comparison.
        for (const QJsonValue &p : list)
            ids << p.toObject().value("id").toString() + QLatin1Char('/') + p.toObject().value("label").toString();
        QCOMPARE(ids, (QStringList{QStringLiteral("google/Google"), QStringLiteral("microsoft/Microsoft")}));
    }

    // The rows follow one rule: without a usable port and state there is no way back to the app,
    // so the service answers 400 itself. Once both are good, other problems go to the app as a 302
    // with an error code.
    void startPage_data()
    {
        // A fixed verifier is enough, since these rows stop at the start page and exchange
        // nothing.
        const QString challenge = ShSocial::pkceChallenge(QStringLiteral("x").repeated(43));
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString google = QStringLiteral("/v1/auth/oauth/google/start");
        QTest::newRow("form") << google + startQuery(challenge) << 200 << QString();
        // Port 80 is a number but lies in the system range below 1024, where the app's listener
        // does not belong.
        QTest::newRow("system port") << google + startQuery(challenge, QStringLiteral("80")) << 400 << QString();
        QTest::newRow("port not a number")
            << google + startQuery(challenge, QStringLiteral("12ab")) << 400 << QString();
        QTest::newRow("no port") << google + startQuery(challenge, QString()) << 400 << QString();
        QTest::newRow("no state") << google + startQuery(challenge, QString::number(kAppPort),
                                                         QStringLiteral("desktop"), QString())
                                  << 400 << QString();
        // The %2F reaches the service as a slash once decoded, and a slash is not accepted in the
        // state.
        QTest::newRow("state with a slash")
            << google + startQuery(challenge, QString::number(kAppPort), QStringLiteral("desktop"),
                                   QStringLiteral("abcdefghijklmnop%2Fevil"))
            << 400 << QString();
        QTest::newRow("unknown provider")
            << QStringLiteral("/v1/auth/oauth/acme/start") + startQuery(challenge) << 302 << QStringLiteral("invalid");
        QTest::newRow("web client") << google + startQuery(challenge, QString::number(kAppPort), QStringLiteral("web"))
                                    << 302 << QStringLiteral("invalid");
        // One character short of the 43 that a SHA-256 challenge takes. Port and state are fine
        // here, so the app is told.
        QTest::newRow("short challenge") << google + startQuery(challenge.left(42)) << 302 << QStringLiteral("invalid");
        QTest::newRow("disabled provider") << QStringLiteral("/v1/auth/oauth/facebook/start") + startQuery(challenge)
                                           << 302 << QStringLiteral("disabled");
    }

    void startPage()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, error);
        const Answer a = send("GET", path);
        QCOMPARE(a.status, status);
        // A redirect has to carry the state, so the app can match it to its attempt, and an error
        // without a code. The form and the 400 page share the other branch: no redirect, no
        // framing and no caching.
        if (status == 302) {
            const QUrlQuery q = callback(a);
            QCOMPARE(q.queryItemValue(QStringLiteral("state")), kDstate);
            QCOMPARE(q.queryItemValue(QStringLiteral("error")), error);
            QVERIFY(!q.hasQueryItem(QStringLiteral("code")));
        } else {
            QVERIFY(a.location.isEmpty());
            QCOMPARE(a.header("X-Frame-Options"), QByteArray("DENY"));
            QCOMPARE(a.header("Cache-Control"), QByteArray("no-store"));
        }
    }

    // These attempts get as far as the form and are then turned down. The last two rows use
    // passwords the provider accepts, so it is the account's standing that decides.
    void formOutcomes_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("error");
        // Cancelling needs no password, which is why the field is empty.
        QTest::newRow("cancel") << QStringLiteral("owner@northfield.test") << QString() << QStringLiteral("cancel")
                                << QStringLiteral("cancelled");
        QTest::newRow("unverified address")
            << QStringLiteral("lena.fischer@northfield.test") << QStringLiteral("lena-google-2026")
            << QStringLiteral("signin") << QStringLiteral("email_unverified");
        QTest::newRow("no such Tandro user")
            << QStringLiteral("newcomer@elsewhere.test") << QStringLiteral("newcomer-google-2026")
            << QStringLiteral("signin") << QStringLiteral("signup_closed");
    }

    void formOutcomes()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, action);
        QFETCH(QString, error);
        const Answer a = submit(openForm(), login, password, action);
        // A 303 makes the browser fetch the callback with GET after posting the form.
        QCOMPARE(a.status, 303);
        const QUrlQuery q = callback(a);
        QCOMPARE(q.queryItemValue(QStringLiteral("state")), kDstate);
        QCOMPARE(q.queryItemValue(QStringLiteral("error")), error);
        QVERIFY(!q.hasQueryItem(QStringLiteral("code")));
    }

    void wrongPasswordShowsTheFormAgainEscaped()
    {
        const QString flow = openForm();
        // The page shows the typed login again, so markup in it has to come back escaped as text.
        const Answer a = submit(flow, QStringLiteral("<script>alert(1)</script>@x.test"), QStringLiteral("nope"));
        QCOMPARE(a.status, 401);
        QVERIFY(a.location.isEmpty());
        QVERIFY(a.body.contains("Wrong email or password."));
        QVERIFY(!a.body.contains("<script>"));
        QVERIFY(a.body.contains("&lt;script&gt;"));
        // The same form still works.
        QCOMPARE(submit(flow, QStringLiteral("owner@northfield.test"), QStringLiteral("owner-google-2026")).status,
                 303);
    }

    // A flow value is spent by a successful submit. Sending it again is answered like one the
    // service never issued: 400 and no redirect.
    void formIsUsedOnce()
    {
        const QString flow = openForm();
        QVERIFY(!flow.isEmpty());
        QCOMPARE(submit(flow, QStringLiteral("owner@northfield.test"), QStringLiteral("owner-google-2026")).status,
                 303);
        const Answer again = submit(flow, QStringLiteral("owner@northfield.test"), QStringLiteral("owner-google-2026"));
        QCOMPARE(again.status, 400);
        QVERIFY(again.location.isEmpty());
        QCOMPARE(submit(QStringLiteral("made-up"), QStringLiteral("owner@northfield.test"),
                        QStringLiteral("owner-google-2026"))
                     .status,
                 400);
    }

    void exchangeGivesASession()
    {
        const QString code = codeFor(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-google-2026"));
        QCOMPARE(code.size(), 43);
        const Answer a = exchange(code, m_verifier);
        QCOMPARE(a.status, 200);
        // The session token is returned under "accessToken"; asking the service for its user shows
        // that it is live and belongs to the right account.
        const QString token = a.json().value("accessToken").toString();
        QVERIFY(!token.isEmpty());
        QCOMPARE(m_service.userForToken(token), std::optional<QString>(QStringLiteral("u-owner")));
    }

    // The "how" word picks the steps exchangeRefusals() takes before its final exchange, and the
    // message is what that last call must answer.
    void exchangeRefusals_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("used again") << QStringLiteral("reuse") << QStringLiteral("This sign-in code was already used.");
        QTest::newRow("expired") << QStringLiteral("expire") << QStringLiteral("This sign-in code has expired.");
        QTest::newRow("other verifier") << QStringLiteral("verifier")
                                        << QStringLiteral("This sign-in could not be verified.");
        // A wrong verifier uses the code up, so the right one is too late afterwards and gets the
        // same message as a reused code.
        QTest::newRow("right verifier after a wrong one")
            << QStringLiteral("verifier-then-right") << QStringLiteral("This sign-in code was already used.");
        QTest::newRow("unknown code") << QStringLiteral("unknown") << QStringLiteral("This sign-in code is not valid.");
        QTest::newRow("no verifier") << QStringLiteral("missing")
                                     << QStringLiteral("verifier must be a PKCE code verifier");
    }

    void exchangeRefusals()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        // Each row gets its own code, so one that was spent or expired in an earlier row has no
        // effect here.
        QString code = codeFor(QStringLiteral("owner@northfield.test"), QStringLiteral("owner-google-2026"));
        QString verifier = m_verifier;
        // The first exchange succeeds and spends the code; the shared one at the end is then the
        // second use.
        if (how == QLatin1String("reuse"))
            QCOMPARE(exchange(code, m_verifier).status, 200);
        // Sets the expiry of each stored code to 0, long past, so the test need not wait for a
        // real one.
        if (how == QLatin1String("expire"))
            QVERIFY(m_service.db().exec(QStringLiteral("UPDATE auth_desktop_codes SET expiresAt = 0")));
        // Matches both "verifier" and "verifier-then-right", so both begin with a verifier that
        // does not fit the challenge.
        if (how.startsWith(QLatin1String("verifier")))
            verifier = ShSocial::randomUrlToken(32);
        if (how == QLatin1String("verifier-then-right")) {
            // The failed try happens here, and the right verifier is put back for the final
            // exchange.
            QCOMPARE(exchange(code, verifier).status, 400);
            verifier = m_verifier;
        }
        // Has the form of a random token but was not issued by the service, so no stored code
        // matches it.
        if (how == QLatin1String("unknown"))
            code = ShSocial::randomUrlToken(32);
        if (how == QLatin1String("missing"))
            verifier.clear();

        const Answer a = exchange(code, verifier);
        QCOMPARE(a.status, 400);
        const QJsonValue m = a.json().value("message");
        // The message may be a single string or a list of them; for a list the first entry is
        // compared.
        QCOMPARE(m.isArray() ? m.toArray().first().toString() : m.toString(), message);
        QVERIFY(!a.json().contains("accessToken"));
    }

    // Only "ok" among these rows gets the success text. The markup row is percent-encoded for the
    // URL and reaches the service as a script element.
    void donePage_data()
    {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QByteArray>("says");
        QTest::newRow("ok") << QStringLiteral("ok") << QByteArray("You're signed in.");
        QTest::newRow("error code") << QStringLiteral("signup_closed") << QByteArray("Sign-in didn't finish.");
        QTest::newRow("markup") << QStringLiteral("%3Cscript%3Ex%3C%2Fscript%3E")
                                << QByteArray("Sign-in didn't finish.");
    }

    void donePage()
    {
        QFETCH(QString, result);
        QFETCH(QByteArray, says);
        const Answer a = send("GET", QStringLiteral("/v1/auth/desktop/done?result=") + result);
        // A failed sign-in is still a normal page with status 200; the outcome is told in its
        // text.
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.contains(says));
        // Holds for each row, but the markup row is the one that would fail if the result were
        // copied into the page unescaped.
        QVERIFY(!a.body.contains("<script>"));
    }
};

TANDRO_TEST_MAIN_CORE(TestAuthDesktopService)
#include "tst_auth_desktop_service.moc"
