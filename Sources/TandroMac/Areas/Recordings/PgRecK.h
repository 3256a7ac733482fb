#pragma once
// The Recordings page's stateless helpers: dates, durations, sizes, meeting numbers, tolerant
// JSON reading, the default open method, play states and initials.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <optional>

class PgRecK : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static std::optional<QDateTime> isoDate(const QString &text, int minParts);
    Q_INVOKABLE static QString duration(double seconds);
    Q_INVOKABLE static QString clock(double seconds);
    Q_INVOKABLE static QString size(double bytes);
    Q_INVOKABLE static QString meetingNumber(const QString &id);
    Q_INVOKABLE static QString initials(const QString &name);
    // "MMM d, yyyy" of an ISO time in the system zone, empty when it does not parse.
    Q_INVOKABLE static QString day(const QString &iso);
    static QString str(const QJsonObject &object, const QString &key);
    static std::optional<QJsonArray> jsonArray(const QByteArray &text);
    static std::optional<QJsonObject> jsonObject(const QByteArray &text);

    // 0 window, 1 browser, 2 inside the page.
    static int openMethod();
    static void setOpenMethod(int method);
    static bool playerOn();
    // 0 playable, 1 in progress, 2 deleted, 3 failed.
    Q_INVOKABLE static int playState(const QString &status);
    static bool failed(const QString &status);
    static QString isoNowUtc();
};
