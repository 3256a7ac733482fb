/*
 * Signs a desktop app in through the browser. start stores a flow with the app's loopback port,
 * state and challenge and shows a form; signIn checks the submitted form, and finishSignIn uses
 * the flow up and redirects to the app with a one-time code. The app then trades that code and its
 * verifier for a session token in exchange. What must survive between requests lives in the
 * auth_desktop_flows and auth_desktop_codes tables. Password checks go through callbacks on
 * workers and the hash pool, while the other handlers return their reply directly.
 */
#include "ServiceAuthDesktop.h"

#include "ServicePasswords.h"
#include "ServiceSignIn.h"
#include "ServiceThrottle.h"
#include "TandroService.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>

#include <memory>

namespace ServiceAuthDesktop {

namespace {

constexpr qint64 kFlowSeconds = 600; // a start page's form stays usable this long
// Both bounds are compared with >= before a new flow is stored, so the twentieth open flow from an
// address is still accepted and the twenty-first is refused.
constexpr int kFlowsPerAddress = 20;
constexpr int kFlowsInAll = 2000;
constexpr qint64 kCodeSeconds = 120; // a one-time code must be exchanged within this

const QRegularExpression kUrlSafe(QStringLiteral("^[A-Za-z0-9_-]+$"));
const QRegularExpression kVerifier(QStringLiteral("^[A-Za-z0-9._~-]{43,128}$"));
// This checks the shape alone: 99999 matches too, so start tests the numeric range as well.
const QRegularExpression kPort(QStringLiteral("^[0-9]{4,5}$"));

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Makes flow ids and one-time codes. 32 bytes are 256 bits, and at 6 bits a character that is 43
// characters without padding, which is the length exchange demands of a code.
QString randomToken()
{
    QByteArray raw(32, Qt::Uninitialized);
    // The generator fills whole 32-bit words, here 32 / 4 = 8. The buffer starts uninitialised, so
    // its size must stay a multiple of four or the last bytes would not be filled.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(raw.data()), raw.size() / 4);
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The S256 transform of PKCE: a SHA-256 digest is 32 bytes, so the result has 43 characters, the
// length start requires of a challenge.
QString s256(const QString &verifier)
{
    return QString::fromLatin1(
        sha256(verifier.toLatin1()).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Once the lengths agree, the loop runs over all bytes whatever they hold, so the time taken does
// not tell how much of the text matched.
bool sameText(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    if (x.size() != y.size())
        return false;
    // XOR leaves a bit set where two bytes differ and OR keeps it, so diff ends at zero for equal
    // texts alone.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= static_cast<unsigned char>(x[i] ^ y[i]);
    return diff == 0;
}

// Both length bounds are inclusive; passing the same number twice asks for an exact length.
bool urlSafe(const QString &text, qsizetype min, qsizetype max)
{
    return text.size() >= min && text.size() <= max && kUrlSafe.match(text).hasMatch();
}

// Pages of the stand-in provider: nothing from a request goes in unescaped, nothing is cached
// or framed, and the address (which may carry a code) is not passed on as a referrer.
ServiceReply page(const QString &title, const QString &bodyHtml, int status = 200)
{
    // The title is escaped here but bodyHtml goes in as markup, so callers must escape what they
    // put into it. Both values go into one arg call, which replaces in a single pass; a "%2"
    // inside the title therefore stays plain text.
    const QString html = QStringLiteral("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                                        "<title>%1</title><style>body{font-family:system-ui,sans-serif;color:#16141F;"
                                        "max-width:360px;margin:48px auto;padding:0 16px}label,input,button{display:"
                                        "block;width:100%;margin-top:8px}.error{color:#C0262D}</style></head><body>"
                                        "%2</body></html>")
                             .arg(title.toHtmlEscaped(), bodyHtml);
    ServiceReply reply = ServiceReply::html(html, status);
    // This assigns the whole list, so a caller with a header of its own has to append it
    // afterwards. The policy blocks scripts and outside resources; 'unsafe-inline' for styles is
    // there because the page carries its style in the head.
    reply.headers = {{"Cache-Control", "no-store"},
                     {"Referrer-Policy", "no-referrer"},
                     {"X-Content-Type-Options", "nosniff"},
                     {"X-Frame-Options", "DENY"},
                     {"Content-Security-Policy",
                      "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'; base-uri 'none'"}};
    return reply;
}

// Takes plain text and escapes it, so callers must not pass markup.
ServiceReply notice(const QString &text, int status)
{
    return page(QStringLiteral("Tandro"), QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()), status);
}

// Only ever the loopback listener on the port the app gave; never an address from outside.
ServiceReply backToApp(int port, const QString &dstate, const QString &key, const QString &value, int status = 302)
{
    // All four values go into one arg call on purpose. Percent-encoding turns a space into "%20",
    // which a following arg call could mistake for a placeholder. The key is inserted as it is;
    // callers pass the literals "error" or "code".
    const QString location = QStringLiteral("http://127.0.0.1:%1/callback?state=%2&%3=%4")
                                 .arg(QString::number(port), QString::fromLatin1(QUrl::toPercentEncoding(dstate)), key,
                                      QString::fromLatin1(QUrl::toPercentEncoding(value)));
    ServiceReply reply = ServiceReply::redirect(location);
    // start answers a GET and keeps 302. The steps after the form's POST pass 303, which makes the
    // browser follow with a GET and not send the form on to the app.
    reply.status = status;
    // Appended, not assigned, so the headers redirect() set stay in place.
    reply.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    reply.headers.append(qMakePair(QByteArray("Referrer-Policy"), QByteArray("no-referrer")));
    return reply;
}

struct Provider
{
    QString id;
    QString label;
    bool enabled = false;
};

// Disabled providers are returned as well, so that start can answer "disabled" for them and
// "invalid" for an id that does not exist.
std::optional<Provider> findProvider(TandroService &s, const QString &id)
{
    QSqlQuery q = s.db().query(QStringLiteral("SELECT id, label, enabled FROM auth_providers WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return Provider{q.value(0).toString(), q.value(1).toString(), q.value(2).toBool()};
}

ServiceReply signInForm(const Provider &provider, const QString &flow, const QString &login, const QString &error,
                        int status = 200)
{
    // Markup is built in pieces, and each arg call runs on its own piece before it is joined; text
    // already in the body is not searched for placeholders again.
    QString body = QStringLiteral("<h1>Sign in with %1</h1><p>Stand-in sign-in page of %1 for Tandro.</p>")
                       .arg(provider.label.toHtmlEscaped());
    if (!error.isEmpty())
        body += QStringLiteral("<p class=\"error\">%1</p>").arg(error.toHtmlEscaped());
    // The flow id travels in a hidden field and comes back to signIn with the form. The login is
    // filled in again after a failed try, the password is not. The three values share one arg
    // call, so a login containing "%1" is shown as typed.
    body +=
        QStringLiteral("<form method=\"post\" action=\"/v1/auth/oauth/%1/signin\">"
                       "<input type=\"hidden\" name=\"flow\" value=\"%2\">"
                       "<label for=\"login\">Email</label>"
                       "<input id=\"login\" name=\"login\" type=\"email\" autocomplete=\"username\" value=\"%3\">"
                       "<label for=\"password\">Password</label>"
                       "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"current-password\">"
                       "<button type=\"submit\" name=\"action\" value=\"signin\">Sign in</button>"
                       "<button type=\"submit\" name=\"action\" value=\"cancel\">Cancel</button></form>")
            .arg(provider.id.toHtmlEscaped(), flow.toHtmlEscaped(), login.toHtmlEscaped());
    // The label is passed unescaped here because page escapes the title; doing it twice would show
    // entities in the tab.
    return page(QStringLiteral("Sign in with %1").arg(provider.label), body, status);
}

QHash<QString, QString> formFields(const QByteArray &body)
{
    QByteArray text = body;
    // Form encoding writes a space as '+' and a real plus as "%2B", so this must come before
    // percent-decoding: "a+b%2Bc" becomes "a b%2Bc" and then "a b+c".
    text.replace('+', ' ');
    QHash<QString, QString> fields;
    // Splitting comes before decoding too, so an encoded '&' or '=' stays inside its value.
    for (const QByteArray &piece : text.split('&')) {
        const qsizetype eq = piece.indexOf('=');
        const QString key = QUrl::fromPercentEncoding(eq < 0 ? piece : piece.left(eq));
        // The first of several equal keys wins and empty keys are dropped. A piece without '='
        // becomes a field with an empty value.
        if (!key.isEmpty() && !fields.contains(key))
            fields.insert(key, eq < 0 ? QString() : QUrl::fromPercentEncoding(piece.mid(eq + 1)));
    }
    return fields;
}

ServiceReply desktop(TandroService &s)
{
    // A count that could not be read is reported as no desktop sign-in, not as an error.
    const auto offered = s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM auth_providers WHERE enabled = 1"));
    return ServiceReply::json(QJsonObject{{QStringLiteral("desktop"), offered && offered->toInt() > 0}});
}

ServiceReply providers(TandroService &s)
{
    QJsonArray list;
    // Disabled providers stay out of the list; position is the order they had in the seed.
    QSqlQuery q =
        s.db().query(QStringLiteral("SELECT id, label FROM auth_providers WHERE enabled = 1 ORDER BY position"));
    while (q.next())
        list.append(QJsonObject{{QStringLiteral("id"), q.value(0).toString()},
                                {QStringLiteral("label"), q.value(1).toString()}});
    return ServiceReply::json(QJsonObject{{QStringLiteral("providers"), list}});
}

ServiceReply start(TandroService &s, const ServiceRequest &req)
{
    const QString portText = req.query.queryItemValue(QStringLiteral("port"), QUrl::FullyDecoded);
    const QString dstate = req.query.queryItemValue(QStringLiteral("dstate"), QUrl::FullyDecoded);
    // Text that is not four or five digits becomes 0 and fails the range test below, as do "0080"
    // (80) and "99999".
    const int port = kPort.match(portText).hasMatch() ? portText.toInt() : 0;
    // Port and state are checked before everything else because they say where to send the browser
    // back to. Without them the error can only be shown as a page; later refusals go to the app.
    if (port < 1024 || port > 65535 || !urlSafe(dstate, 16, 128))
        return notice(QStringLiteral("This sign-in link is not valid. Go back to Tandro and try again."), 400);

    const std::optional<Provider> provider = findProvider(s, req.params.value(QStringLiteral("provider")));
    const QString challenge = req.query.queryItemValue(QStringLiteral("challenge"), QUrl::FullyDecoded);
    // The challenge must be exactly 43 characters, since exchange compares it with the output of
    // s256.
    if (!provider || req.query.queryItemValue(QStringLiteral("client")) != QLatin1String("desktop") ||
        req.query.queryItemValue(QStringLiteral("intent")) != QLatin1String("signin") || !urlSafe(challenge, 43, 43))
        return backToApp(port, dstate, QStringLiteral("error"), QStringLiteral("invalid"));
    if (!provider->enabled)
        return backToApp(port, dstate, QStringLiteral("error"), QStringLiteral("disabled"));

    // Lapsed flows are cleared before counting so that they do not use up the bounds. A flow
    // exactly 600 seconds old is kept, and signIn accepts it by the same limit.
    s.db().exec(QStringLiteral("DELETE FROM auth_desktop_flows WHERE createdAt < ?"), {now() - kFlowSeconds});
    // Open sign-ins are bounded, from one address and in all, so start pages cannot fill the database.
    const QString peer = req.peer.toString();
    const auto fromHere =
        s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM auth_desktop_flows WHERE peer = ?"), {peer});
    const auto all = s.db().scalar(QStringLiteral("SELECT COUNT(*) FROM auth_desktop_flows"));
    // A count that could not be read must not pass for zero, or the bounds below would not hold.
    if (!fromHere || !all)
        return s.storageFailure();
    if (fromHere->toInt() >= kFlowsPerAddress || all->toInt() >= kFlowsInAll) {
        ServiceReply busy =
            notice(QStringLiteral("Too many sign-ins are open. Finish one, or try again in a few minutes."), 429);
        // By the time this delay is over, the flows open now have reached their age limit and the
        // next start can clear them. It is appended because page has already set the other
        // headers.
        busy.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray::number(kFlowSeconds)));
        return busy;
    }
    // The row holds what the app sent, so the form needs to carry just this id; port, state and
    // challenge are read from the database later, not taken from the browser again.
    const QString flow = randomToken();
    s.db().exec(QStringLiteral("INSERT INTO auth_desktop_flows (id, provider, port, challenge, dstate, createdAt, "
                               "peer) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {flow, provider->id, port, challenge, dstate, now(), peer});
    return signInForm(*provider, flow, {}, {});
}

// After the password matched: the flow is used up (once, even when two forms were sent), then
// the app gets a one-time code or the reason it gets none.
ServiceReply finishSignIn(TandroService &s, const QString &flow, int port, const QString &challenge,
                          const QString &dstate, const QString &email, bool verified)
{
    // write gives the number of rows removed, or nothing on failure. When two forms race, one sees
    // 1 and goes on, and the other sees 0 and gets the notice. This comes before the checks below,
    // so a refused account uses its flow up as well.
    const std::optional<int> used = s.db().write(QStringLiteral("DELETE FROM auth_desktop_flows WHERE id = ?"), {flow});
    if (!used)
        return s.storageFailure();
    if (*used != 1)
        return notice(QStringLiteral("This sign-in has expired. Go back to Tandro and try again."), 400);
    if (!verified)
        return backToApp(port, dstate, QStringLiteral("error"), QStringLiteral("email_unverified"), 303);
    // The address is the one stored with the provider account, not the login that was typed. It
    // must belong to an existing user; no account is created here.
    QSqlQuery user = s.db().query(QStringLiteral("SELECT id FROM users WHERE email = ?"), {email});
    if (!user.isActive())
        return s.storageFailure();
    if (!user.next())
        return backToApp(port, dstate, QStringLiteral("error"), QStringLiteral("signup_closed"), 303);

    // The table gets the hash of the code, and the plain code goes out in the redirect. The
    // challenge is copied along because the flow row it came from is already deleted. The expiry
    // is an absolute time, 120 seconds from now.
    const QString code = randomToken();
    if (!s.db().write(QStringLiteral("INSERT INTO auth_desktop_codes (codeHash, userId, challenge, expiresAt, used) "
                                     "VALUES (?, ?, ?, ?, 0)"),
                      {sha256(code.toLatin1()), user.value(0).toString(), challenge, now() + kCodeSeconds}))
        return s.storageFailure();
    return backToApp(port, dstate, QStringLiteral("code"), code, 303);
}

// A filled-in sign-in form of the stand-in provider.
struct Attempt
{
    // Together these fields let the later steps work without the request or the flow row: the
    // provider, flow and login to show the form again, the port, state and challenge to finish.
    Provider provider;
    QString flow;
    QString login;
    QString password;
    int port = 0;
    QString challenge;
    QString dstate;
};

// Carries what finishSignIn needs from the account row past the password check.
struct ProviderAccount
{
    QString email;
    bool verified = false;
};

// Read on a worker, checked on the hash pool, finished on a worker.
void checkPassword(TandroService &s, const Attempt &a, const QString &account, const QHostAddress &peer,
                   const ServiceRespond &respond)
{
    TandroService *service = &s;
    // Filled by the read step and used by the finishing step; the callbacks share it because each
    // captures by value.
    auto row = std::make_shared<ProviderAccount>();
    ServiceSignIn::checkPassword(
        s, account, peer, a.password, QString(),
        [service, a, row](ServiceSignIn::Secret &secret) {
            // The login column is declared NOCASE, so ASCII letter case does not matter in this
            // match.
            QSqlQuery q = service->db().query(QStringLiteral("SELECT passwordSalt, passwordHash, email, emailVerified "
                                                             "FROM auth_provider_accounts WHERE provider = ? AND login = ?"),
                                              {a.provider.id, a.login});
            // A storage error ends the attempt here, while a missing row leaves the secret
            // untouched and the password work still takes place.
            if (!q.isActive())
                return service->storageFailure();
            if (q.next()) {
                secret = ServiceSignIn::Secret{true, q.value(0).toByteArray(), q.value(1).toByteArray()};
                *row = ProviderAccount{q.value(2).toString(), q.value(3).toBool()};
            }
            return ServiceReply();
        },
        [a] { return signInForm(a.provider, a.flow, a.login, QStringLiteral("Wrong email or password."), 401); },
        [service, a, row] {
            // This runs after the password matched, so row was filled by the read step.
            return finishSignIn(*service, a.flow, a.port, a.challenge, a.dstate, row->email, row->verified);
        },
        respond);
}

// The stand-in provider's sign-in form: the password is checked off the event loop, with the
// same work for an unknown login, and failures are throttled like the service's own sign-in.
void signIn(TandroService &s, const ServiceRequest &req, const ServiceRespond &respond)
{
    TandroService *service = &s;
    // The continuation may come after the service has been destroyed. The raw pointer would not
    // show that; the QPointer turns null.
    QPointer<TandroService> alive(service);
    // The worker writes the attempt and the continuation reads it. The continuation receives the
    // worker's reply, so the two do not overlap.
    auto attempt = std::make_shared<Attempt>();
    // The flow is looked up (and a cancel stored) on a worker; status 0 goes on to the password.
    s.offLoop(
        TandroService::Lane::Changes,
        [service, req, attempt]() -> ServiceReply {
            TandroService &s = *service;
            const QHash<QString, QString> form = formFields(req.body);
            const std::optional<Provider> provider = findProvider(s, req.params.value(QStringLiteral("provider")));
            const QString flow = form.value(QStringLiteral("flow"));
            // The flow must belong to the provider named in the path and still be within its 600
            // seconds, so a form cannot finish a flow opened for another provider.
            QSqlQuery q = s.db().query(QStringLiteral("SELECT port, challenge, dstate FROM auth_desktop_flows "
                                                      "WHERE id = ? AND provider = ? AND createdAt >= ?"),
                                       {flow, provider ? provider->id : QString(), now() - kFlowSeconds});
            if (!q.isActive())
                return s.storageFailure();
            // next() also moves onto the row, so it must succeed before the values below are read.
            // An unknown provider, an empty flow and a missing or lapsed one share the same
            // notice.
            if (!provider || flow.isEmpty() || !q.next())
                return notice(QStringLiteral("This sign-in has expired. Go back to Tandro and try again."), 400);
            const int port = q.value(0).toInt();
            const QString challenge = q.value(1).toString();
            const QString dstate = q.value(2).toString();
            // Cancelling needs no password, so it is handled before the throttle. It removes the
            // flow and tells the app, which would otherwise be left waiting for its callback.
            if (form.value(QStringLiteral("action")) == QLatin1String("cancel")) {
                if (!s.db().write(QStringLiteral("DELETE FROM auth_desktop_flows WHERE id = ?"), {flow}))
                    return s.storageFailure();
                return backToApp(port, dstate, QStringLiteral("error"), QStringLiteral("cancelled"), 303);
            }
            *attempt = Attempt{*provider,         flow, form.value(QStringLiteral("login")).trimmed(),
                               form.value(QStringLiteral("password")), port, challenge, dstate};
            // Zero is no HTTP status, so it cannot be confused with a reply meant for the browser.
            return ServiceReply{0, {}, {}, {}};
        },
        [alive, service, attempt, peer = req.peer, respond](const ServiceReply &looked) {
            // Must come before service is used.
            if (!alive)
                return;
            if (looked.status != 0) {
                respond(looked);
                return;
            }
            // The provider id in front keeps throttle counts apart: the same login at providers
            // "p1" and "p2" is counted as "p1:login" and "p2:login".
            const QString account = attempt->provider.id + u':' + attempt->login;
            service->signInThrottle().admit(account, peer, [service, attempt, account, peer, respond](qint64 wait) {
                // The wait is in seconds; zero or less lets the attempt go on to the password
                // check.
                if (wait <= 0) {
                    checkPassword(*service, *attempt, account, peer, respond);
                    return;
                }
                // The flow is not used up by a wait, so the same form can be sent again later as
                // long as the flow has not lapsed.
                ServiceReply reply = signInForm(attempt->provider, attempt->flow, attempt->login,
                                                ServiceThrottle::waitSentence(wait), 429);
                reply.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray::number(wait)));
                respond(reply);
            });
        });
}

ServiceReply exchange(TandroService &s, const ServiceRequest &req)
{
    const auto body = req.jsonObject();
    if (!body)
        return ServiceReply::error(400, QStringLiteral("The request body must be a JSON object."));
    const QJsonValue code = body->value(QStringLiteral("code"));
    const QJsonValue verifier = body->value(QStringLiteral("verifier"));
    QStringList problems;
    // Codes come from randomToken, so another length cannot be one. Both fields are tested before
    // answering, so one reply can name both problems.
    if (!code.isString() || !urlSafe(code.toString(), 43, 43))
        problems << QStringLiteral("code must be a sign-in code");
    if (!verifier.isString() || !kVerifier.match(verifier.toString()).hasMatch())
        problems << QStringLiteral("verifier must be a PKCE code verifier");
    if (!problems.isEmpty())
        return ServiceReply::errors(400, problems);

    // The table is keyed by the hash, so the presented code is hashed the same way finishSignIn
    // did it.
    const QByteArray hash = sha256(code.toString().toLatin1());
    QSqlQuery q = s.db().query(
        QStringLiteral("SELECT userId, challenge, expiresAt FROM auth_desktop_codes WHERE codeHash = ?"), {hash});
    if (!q.next())
        return ServiceReply::error(400, QStringLiteral("This sign-in code is not valid."));
    // The values are copied out before the row is marked as used by the next query.
    const QString userId = q.value(0).toString();
    const QString challenge = q.value(1).toString();
    const qint64 expiresAt = q.value(2).toLongLong();

    // Every attempt uses the code up, so a code is never exchanged twice.
    QSqlQuery burn =
        s.db().query(QStringLiteral("UPDATE auth_desktop_codes SET used = 1 WHERE codeHash = ? AND used = 0"), {hash});
    // The used = 0 condition lets one of two simultaneous requests change the row; the other
    // changes none and is refused here, even though both found the code above.
    if (burn.numRowsAffected() != 1)
        return ServiceReply::error(400, QStringLiteral("This sign-in code was already used."));
    // Checked after the code was used up. A code is still accepted in the very second it expires.
    if (expiresAt < now())
        return ServiceReply::error(400, QStringLiteral("This sign-in code has expired."));
    // Proves that the caller is the app that began the flow: its verifier must hash to the
    // challenge given to start. A wrong verifier has already cost the code, so it cannot be tried
    // again with another.
    if (!sameText(s256(verifier.toString()), challenge))
        return ServiceReply::error(400, QStringLiteral("This sign-in could not be verified."));

    const QString token = s.createSession(userId, *body);
    if (token.isEmpty())
        return s.storageFailure();
    return ServiceReply::json(
        QJsonObject{{QStringLiteral("accessToken"), token}, {QStringLiteral("tokenType"), QStringLiteral("Bearer")}});
}

ServiceReply done(const ServiceRequest &req)
{
    // The value picks one of three fixed texts and is not shown itself. Anything but "ok" or
    // "cancelled", a missing value included, gets the last one.
    const QString result = req.query.queryItemValue(QStringLiteral("result"), QUrl::FullyDecoded);
    if (result == QLatin1String("ok"))
        return notice(QStringLiteral("You're signed in. You can close this tab and go back to Tandro."), 200);
    if (result == QLatin1String("cancelled"))
        return notice(QStringLiteral("Sign-in was cancelled. You can close this tab and go back to Tandro."), 200);
    return notice(QStringLiteral("Sign-in didn't finish. Go back to Tandro to see why and try again."), 200);
}

} // namespace

QStringList schema()
{
    // The statements can run on every start because existing tables are left as they are. For the
    // same reason a column added here does not reach an existing table; it needs an ALTER as well,
    // as ServiceAuth::ensureSchema does for peer.
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS auth_providers (id TEXT PRIMARY KEY, label TEXT NOT NULL, "
                       "enabled INTEGER NOT NULL DEFAULT 1, position INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS auth_provider_accounts (provider TEXT NOT NULL, "
                       "login TEXT NOT NULL COLLATE NOCASE, passwordSalt BLOB NOT NULL, passwordHash BLOB NOT NULL, "
                       "email TEXT NOT NULL, emailVerified INTEGER NOT NULL, PRIMARY KEY (provider, login))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS auth_desktop_flows (id TEXT PRIMARY KEY, provider TEXT NOT NULL, "
                       "port INTEGER NOT NULL, challenge TEXT NOT NULL, dstate TEXT NOT NULL, "
                       "createdAt INTEGER NOT NULL, peer TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS auth_desktop_codes (codeHash BLOB PRIMARY KEY, "
                       "userId TEXT NOT NULL, challenge TEXT NOT NULL, expiresAt INTEGER NOT NULL, "
                       "used INTEGER NOT NULL DEFAULT 0)"),
    };
}

bool seed(TandroService &service, const QJsonObject &seed, QString *error)
{
    ServiceDb &db = service.db();
    // Counts up with each provider inserted, so the list shown to the app follows the order of the
    // seed.
    int position = 0;
    for (const QJsonValue &v : seed.value(QStringLiteral("authProviders")).toArray()) {
        const QJsonObject p = v.toObject();
        const QString id = p.value(QStringLiteral("id")).toString();
        // An empty id is refused before the insert, and a repeated one fails on the primary key.
        // enabled counts as true when the seed leaves it out.
        if (id.isEmpty() ||
            !db.exec(QStringLiteral("INSERT INTO auth_providers (id, label, enabled, position) VALUES (?, ?, ?, ?)"),
                     {id, p.value(QStringLiteral("label")).toString(), p.value(QStringLiteral("enabled")).toBool(true),
                      position++})) {
            if (error)
                *error = QStringLiteral("bad sign-in provider in the seed");
            return false;
        }
    }
    for (const QJsonValue &v : seed.value(QStringLiteral("providerAccounts")).toArray()) {
        const QJsonObject a = v.toObject();
        const QString login = a.value(QStringLiteral("login")).toString();
        const QString password = a.value(QStringLiteral("password")).toString();
        // Each account gets its own salt, stored beside the hash because the password check needs
        // both.
        const QByteArray salt = ServicePasswords::newSalt();
        // The email falls back to the login and emailVerified to true, so a short seed entry gives
        // an account that passes the verified check in finishSignIn.
        if (login.isEmpty() || password.isEmpty() ||
            !db.exec(QStringLiteral("INSERT INTO auth_provider_accounts (provider, login, passwordSalt, "
                                    "passwordHash, email, emailVerified) VALUES (?, ?, ?, ?, ?, ?)"),
                     {a.value(QStringLiteral("provider")).toString(), login, salt,
                      ServicePasswords::hash(password, salt), a.value(QStringLiteral("email")).toString(login),
                      a.value(QStringLiteral("emailVerified")).toBool(true)})) {
            if (error)
                *error = QStringLiteral("a seeded provider account needs a provider, a login and a password");
            return false;
        }
    }
    return true;
}

void install(TandroService &service)
{
    // The handlers capture this pointer, so the service must outlive its routes.
    TandroService *s = &service;
    using Access = TandroService::Access;
    // These routes are public because the browser and the app have no session until exchange hands
    // one out.
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/auth/desktop"), Access::Public,
                  [s](const ServiceRequest &) { return desktop(*s); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/auth/providers"), Access::Public,
                  [s](const ServiceRequest &) { return providers(*s); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/auth/oauth/:provider/start"), Access::Public,
                  [s](const ServiceRequest &r) { return start(*s, r); });
    // The one asynchronous route here: its answer has to wait for the worker, the throttle and the
    // hash pool.
    service.routeAsync(QStringLiteral("POST"), QStringLiteral("/v1/auth/oauth/:provider/signin"), Access::Public,
                       [s](const ServiceRequest &r, const ServiceRespond &respond) { signIn(*s, r, respond); });
    service.route(QStringLiteral("POST"), QStringLiteral("/v1/auth/desktop/exchange"), Access::Public,
                  [s](const ServiceRequest &r) { return exchange(*s, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/auth/desktop/done"), Access::Public,
                  [](const ServiceRequest &r) { return done(r); });
}

} // namespace ServiceAuthDesktop
