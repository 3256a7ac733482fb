/*
 * Runs a real tandro-room child process for the client tests and signs join tokens with the key
 * pair it was given. The constructor writes the key file and calls start(), which takes the URL
 * out of the server's stderr; restart() and resume() go through the same start() with the earlier
 * port. The URL is the state they share: start() clears it and sets it again from the listening
 * line, and stop() clears it.
 */
#include "LkTestServer.h"

#include "TestEnv.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

#include <csignal>
#include <utility>
#include <sys/prctl.h>

namespace {
const QByteArray kKey = "APItest";
QByteArray b64(const QByteArray &b)
{
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
} // namespace

const QByteArray LkTestServer::kSecret = "a-test-secret-of-enough-length-42";

LkTestServer::LkTestServer(const QStringList &args)
    : m_args(args)
{
    {
        // The inner scope closes the file, so its contents are written out before the server
        // starts and reads them.
        QFile keys(m_dir.filePath("keys.json"));
        if (keys.open(QIODevice::WriteOnly))
            keys.write(
                QJsonDocument(QJsonObject{{"key", QString::fromLatin1(kKey)}, {"secret", QString::fromLatin1(kSecret)}})
                    .toJson());
    }
    if (!start(0))
        qWarning("tandro-room did not start: %s", qUtf8Printable(m_log));
}

// stop() clears m_url, so a server taken down on purpose gives no warning here.
LkTestServer::~LkTestServer()
{
    // A server that ended on its own under a test is the likeliest reason the test failed.
    if (m_proc.state() == QProcess::NotRunning && m_url.isValid())
        qWarning("tandro-room ended during the test (exit %d): %s", m_proc.exitCode(),
                 qUtf8Printable(m_log + QString::fromUtf8(m_proc.readAllStandardError())));
    m_proc.terminate();
    m_proc.waitForFinished(3000);
}

bool LkTestServer::start(int port)
{
    // Both are cleared first, or the wait below would end at once on the last run's URL or
    // listening line.
    m_url = QUrl();
    m_log.clear();
    // A test that dies (a watchdog, a crash, the runner's timeout) takes the server with it.
    m_proc.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_proc.start(QStringLiteral(TANDRO_ROOM_BIN),
                 QStringList{"--keys-file", m_dir.filePath("keys.json"), "--port", QString::number(port)} + m_args);
    // The wait also ends when the process dies, and the last check turns that into false.
    return TestEnv::waitFor(
               [this] {
                   m_log += QString::fromUtf8(m_proc.readAllStandardError());
                   const auto m = QRegularExpression("listening on (ws://\\S+)").match(m_log);
                   if (m.hasMatch())
                       m_url = QUrl(m.captured(1));
                   return m_url.isValid() || m_proc.state() == QProcess::NotRunning;
               },
               10000) &&
           m_url.isValid();
}

QString LkTestServer::log()
{
    m_log += QString::fromUtf8(m_proc.readAllStandardError());
    return m_log;
}

bool LkTestServer::restart()
{
    // Read before start() clears m_url.
    const int port = m_url.port();
    m_proc.kill();
    m_proc.waitForFinished(3000);
    return start(port);
}

void LkTestServer::stop()
{
    m_stoppedPort = m_url.port();
    m_url = QUrl();
    m_proc.kill();
    m_proc.waitForFinished(3000);
}

bool LkTestServer::resume()
{
    // The port is cleared as it is used, so a second resume() without a stop() between returns
    // false.
    return m_stoppedPort != 0 && start(std::exchange(m_stoppedPort, 0));
}

QString LkTestServer::token(const QString &identity, const QByteArray &secret, qint64 ttlSeconds)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject video{{"roomJoin", true}, {"room", "lesson"}};
    // With now at 1000 and the default 600 seconds, nbf is 995 and exp is 1600; a negative
    // ttlSeconds gives a token that has already expired.
    const QJsonObject claims{
        {"iss", QString::fromLatin1(kKey)}, {"sub", identity}, {"name", identity}, {"nbf", now - 5},
        {"exp", now + ttlSeconds},          {"video", video}};
    const QByteArray body = b64(R"({"alg":"HS256"})") + '.' + b64(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    return QString::fromLatin1(body + '.' +
                               b64(QMessageAuthenticationCode::hash(body, secret, QCryptographicHash::Sha256)));
}
