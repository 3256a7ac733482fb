#pragma once
// The stand-in service's API, as another app of a user would use it: boards made or changed
// behind the seats' backs.

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>

#include <utility>

class SeatApi
{
public:
    explicit SeatApi(QString base)
        : m_base(std::move(base))
    {
    }

    // Status and the answer's JSON object; 0 when nothing answered.
    std::pair<int, QJsonObject> call(const QByteArray &method, const QString &path, const QJsonObject &body = {});
    bool signIn(const QString &email, const QString &password);
    // The teacher's own account.
    bool signInAsTeacher();

private:
    QString m_base;
    QString m_token;
    QNetworkAccessManager m_net;
};
