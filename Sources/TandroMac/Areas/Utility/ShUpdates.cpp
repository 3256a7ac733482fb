/*
 * Fetches the website's update feed and turns it into the texts of the update card. fetchFeed
 * reduces every failure to an empty string, which judge then words as a failed check. judge works
 * on its arguments alone, without network or stored state, and relies on verParts and verCompare
 * to rank versions as numbers. Addresses are built by appending to siteRoot, which ends in a
 * slash.
 */
#include "ShUpdates.h"

#include "PgWeb.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrl>

#include "TdxAwait.h"

#include <limits>
#include <memory>

#ifndef TANDRO_SITE_BASE
// Has to be a string literal, because siteRoot joins it to "/" at compile time.
#define TANDRO_SITE_BASE "https://tandro.app"
#endif

QString ShUpdates::siteRoot()
{
    // The closing slash matters twice: relative paths are appended directly, and judge's prefix
    // test would otherwise accept a longer host name that merely begins with this one.
    QString root = PgWeb::site(QStringLiteral(TANDRO_SITE_BASE "/"));
    if (!root.endsWith(u'/'))
        root += u'/';
    return root;
}

QString ShUpdates::siteHost()
{
    const QUrl url(siteRoot());
    // QUrl::port() is -1 when the address names no port, so the host stands alone; with one it
    // reads like localhost:8080.
    return url.port() > 0 ? url.host() + u':' + QString::number(url.port()) : url.host();
}

QCoro::Task<QString> ShUpdates::fetchFeed()
{
    // The time in milliseconds makes each address new, so a cache between here and the server has
    // no stored answer for it; the request attribute below covers Qt's own cache.
    const QUrl url(siteRoot() + QStringLiteral("downloads/latest.json?t=") +
                   QString::number(QDateTime::currentMSecsSinceEpoch()));
    if (!url.isValid())
        co_return QString();
    static QNetworkAccessManager *net = new QNetworkAccessManager();
    QNetworkRequest request(url);
    request.setTransferTimeout(15000);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    std::unique_ptr<QNetworkReply> reply(net->get(request));
    co_await TdxAwait::finished(reply.get());
    // Without any HTTP answer the attribute is missing and converts to 0, which the range test
    // rejects as well.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        co_return QString();
    // Malformed UTF-8 fails the whole fetch instead of passing on text with replacement characters
    // in it.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(reply->readAll());
    co_return utf8.hasError() ? QString() : text;
}

QList<qint64> ShUpdates::verParts(const QString &version)
{
    // Reading stops at the first character that is neither digit nor dot: "1.2.3" gives 1, 2, 3
    // and "1.2-beta" gives 1, 2. An empty part counts as zero, so "1..2" gives 1, 0, 2 and "1."
    // gives 1, 0. "v1" gives an empty list, which judge treats as no version.
    QList<qint64> parts;
    qint64 part = 0;
    bool digits = false;
    const auto end = [&] {
        if (digits)
            parts.append(part);
        else if (!parts.isEmpty())
            parts.append(0);
    };
    for (const char32_t c : version.toUcs4()) {
        if (c >= U'0' && c <= U'9') {
            const qint64 digit = c - U'0';
            // An overlong part saturates rather than wrapping.
            part = part > (std::numeric_limits<qint64>::max() - digit) / 10 ? std::numeric_limits<qint64>::max()
                                                                            : part * 10 + digit;
            digits = true;
        } else if (c == U'.') {
            parts.append(digits ? part : 0);
            part = 0;
            digits = false;
        } else {
            end();
            return parts;
        }
    }
    end();
    return parts;
}

int ShUpdates::verCompare(const QString &a, const QString &b)
{
    QList<qint64> pa = verParts(a);
    QList<qint64> pb = verParts(b);
    // The shorter list is padded with zeros, so "1.2" equals "1.2.0". Parts compare as numbers,
    // which puts "1.10" after "1.9".
    const qsizetype n = std::max(pa.size(), pb.size());
    pa.resize(n, 0);
    pb.resize(n, 0);
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] != pb[i])
            return pa[i] < pb[i] ? -1 : 1;
    }
    return 0;
}

ShUpdates::Outcome ShUpdates::judge(const QString &feed, const QString &mine, const QString &siteRoot)
{
    const QUrl root(siteRoot);
    const QString host = root.port() > 0 ? root.host() + u':' + QString::number(root.port()) : root.host();
    const QString page = siteRoot + QStringLiteral("download.html");
    QString latest;
    QString url;
    const QJsonDocument doc = QJsonDocument::fromJson(feed.toUtf8());
    if (!feed.isEmpty() && doc.isObject()) {
        const QJsonObject top = doc.object();
        // When "linux" is an object, only its fields count, even if its version is missing. The
        // top-level version is looked at just to tell a feed without a Linux entry from an
        // unusable one.
        const QJsonValue ours = top.value(QStringLiteral("linux"));
        if (ours.isObject()) {
            latest = ours.toObject().value(QStringLiteral("version")).toString();
            url = ours.toObject().value(QStringLiteral("url")).toString();
        } else if (!top.value(QStringLiteral("version")).toString().isEmpty()) {
            return {QStringLiteral("Tandro for Linux ") + mine,
                    QStringLiteral("The website does not list a Linux version to compare with yet. The newest Tandro "
                                   "for Linux is always at ") +
                        host + QStringLiteral("/download.html."),
                    QStringLiteral("Close"), page};
        }
    }
    // A download link is taken only when it lies on the website itself.
    if (!url.startsWith(siteRoot))
        url = page;
    // Reached with no version when the feed is empty, is not a JSON object or lacks the field; a
    // version such as "beta", with no leading number, ends here too.
    if (latest.isEmpty() || verParts(latest).isEmpty())
        return {
            QStringLiteral("Couldn't check for updates"),
            QStringLiteral("Check your internet connection and try again. You can always get the newest Tandro at ") +
                host + QStringLiteral("/download.html."),
            QStringLiteral("Close"), QString()};
    // A running version newer than the feed's also counts as up to date: 1.2 in the feed against
    // 1.3 here compares as -1.
    if (verCompare(latest, mine) <= 0)
        return {QStringLiteral("You're up to date"),
                QStringLiteral("Tandro ") + mine + QStringLiteral(" is the latest version."), QStringLiteral("Close"),
                QString()};
    return {QStringLiteral("Update available"),
            QStringLiteral("Tandro ") + latest + QStringLiteral(" is available. You have ") + mine +
                QStringLiteral(". Download it and install it in place of this version."),
            QStringLiteral("Later"), url};
}
