/*
 * Sends JSON requests to the service one at a time, each waited for; signing in stores the token
 * that later calls carry as their Bearer header.
 */
#include "SeatApi.h"

#include "SeatClass.h"
#include "TestEnv.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>

std::pair<int, QJsonObject> SeatApi::call(const QByteArray &method, const QString &path, const QJsonObject &body)
{
    QNetworkRequest req(QUrl(m_base + path));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!m_token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    req.setTransferTimeout(60000);
    // An empty body goes out as no bytes at all, not as "{}".
    const QByteArray data = body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    QNetworkReply *reply = m_net.sendCustomRequest(req, method, data);
    // Longer than the 60 s transfer timeout, so a stalled request aborts itself before this wait
    // gives up.
    TestEnv::waitFor([reply] { return reply->isFinished(); }, 65000);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject obj = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return {status, obj};
}

bool SeatApi::signIn(const QString &email, const QString &password)
{
    const auto [status, obj] = call("POST", QStringLiteral("/auth/login"), {{"email", email}, {"password", password}});
    // A refused sign-in empties the token, so later calls go out unauthenticated.
    m_token = obj.value(QStringLiteral("accessToken")).toString();
    return status == 200 && !m_token.isEmpty();
}

bool SeatApi::signInAsTeacher()
{
    return signIn(QString::fromLatin1(SeatClass::kTeacherEmail), QString::fromLatin1(SeatClass::kTeacherPassword));
}
