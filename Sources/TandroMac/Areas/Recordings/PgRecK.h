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

class SettingsStore;

class PgRecK : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static std::optional<QDateTime> isoDate(const QString &text, int minParts);
    Q_INVOKABLE static QString duration(double seconds);
    Q_INVOKABLE static QString clock(double seconds);
    // "04:05", or "1:02:03" from an hour on.
    Q_INVOKABLE static QString length2(double seconds);
    // "Just now", "5 minutes ago", "Yesterday", "3 weeks ago"; empty when the time does not parse.
    Q_INVOKABLE static QString ago(const QString &iso);
    static QString ago(const QString &iso, const QDateTime &now);
    // "MMM d, yyyy h:mm a" of an ISO time with at least five parts, in the system zone.
    Q_INVOKABLE static QString stamp(const QString &iso);
    Q_INVOKABLE static QString size(double bytes);
    Q_INVOKABLE static QString meetingNumber(const QString &id);
    Q_INVOKABLE static QString initials(const QString &name);
    // "MMM d, yyyy" of an ISO time in the system zone, empty when it does not parse.
    Q_INVOKABLE static QString day(const QString &iso);
    static QString str(const QJsonObject &object, const QString &key);
    static std::optional<QJsonArray> jsonArray(const QByteArray &text);
    static std::optional<QJsonObject> jsonObject(const QByteArray &text);

    // 0 window, 1 browser, 2 inside the page.
    static int openMethod(const SettingsStore &settings);
    static void setOpenMethod(SettingsStore &settings, int method);
    static bool playerOn(const SettingsStore &settings);
    // 0 playable, 1 in progress, 2 deleted, 3 failed.
    Q_INVOKABLE static int playState(const QString &status);
    static bool failed(const QString &status);
    static QString isoNowUtc();
    static QStringList split(const QString &text);
    static QString clean(QString text);
    // A transcript as readable paragraphs: at line breaks, after every third sentence, or at a
    // blank once a paragraph passes 900 characters.
    Q_INVOKABLE static QStringList paragraphs(const QString &text);
    // More Arabic-script letters than Latin ones (the first 4000 counted).
    Q_INVOKABLE static bool mostlyRtl(const QString &text);
};
