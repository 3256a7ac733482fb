/*
 * Sorts a chat line into GIF, file card or plain text by looking at its text alone. body() tries
 * the GIF rule first, then the chat-file rule, and falls back to text. The GIF rule accepts the
 * public media hosts or, failing that, one loopback origin, and both are read from the environment
 * on each call. Opening a file goes through whichever Workspace the stored function returns at
 * that moment.
 */
#include "MtChatRich.h"

#include "CaptionSettings.h"
#include "Api.h"
#include "SettingsStore.h"
#include "Workspace.h"

#include <QHostAddress>

namespace {

// Plain HTTP to the stand-in is fine while it never leaves this machine.
bool isLoopback(const QUrl &url)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    const QString host = url.host();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

bool MtChatRich::oneToken(const QString &text)
{
    // An empty text passes, so callers need a further test that it fails, such as the ".gif" or
    // prefix check.
    for (const QChar c : text)
        if (c == u' ' || c == u'\r' || c == u'\n' || c == u'\t')
            return false;
    return true;
}

std::optional<QUrl> MtChatRich::gifUrl(const QString &text, const QString &domain)
{
    if (!oneToken(text) || !text.contains(QLatin1String(".gif")) || domain.isEmpty())
        return std::nullopt;
    // The scheme as written: the parser would lower its case.
    if (!text.startsWith(QLatin1String("https://")))
        return std::nullopt;
    const QUrl url(text);
    if (!url.isValid())
        return std::nullopt;
    const QString host = url.host(QUrl::FullyEncoded);
    // The added dot keeps the match on a label boundary: for giphy.com, media1.giphy.com passes,
    // while media.notgiphy.com does not.
    if (!host.startsWith(QLatin1String("media")) || !host.endsWith(QLatin1Char('.') + domain))
        return std::nullopt;
    if (!url.path(QUrl::FullyEncoded).startsWith(QLatin1String("/media/")))
        return std::nullopt;
    return url;
}

std::optional<QUrl> MtChatRich::gifUrl(const QString &text, const QString &domain, const QString &localOrigin)
{
    if (auto product = gifUrl(text, domain))
        return product;
    const QUrl origin(localOrigin, QUrl::StrictMode);
    if (localOrigin.isEmpty() || !isLoopback(origin) || !oneToken(text) || !text.contains(QLatin1String(".gif")))
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != origin.scheme() || url.host() != origin.host() ||
        url.port() != origin.port() || !url.userInfo().isEmpty())
        return std::nullopt;
    if (!url.path(QUrl::FullyEncoded).startsWith(QLatin1String("/media/")))
        return std::nullopt;
    return url;
}

QString MtChatRich::fileName(const QString &address)
{
    // Everything after the first "?n=" is the name, so "x?n=a%20b.pdf" gives "a b.pdf".
    const qsizetype at = address.indexOf(QLatin1String("?n="));
    if (at < 0)
        return QStringLiteral("File");
    const QByteArray raw = address.mid(at + 3).toUtf8();
    const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
    return name.isEmpty() ? QStringLiteral("File") : name;
}

bool MtChatRich::isChatFile(const QString &text, const QString &apiBase)
{
    // With an empty base, any text starting with "/chat-files/" would match, hence the first test.
    return !apiBase.isEmpty() && oneToken(text) && text.startsWith(apiBase + QStringLiteral("/chat-files/"));
}

QString MtChatRich::gifDomain()
{
    const QString set = qEnvironmentVariable("TANDRO_GIF_DOMAIN");
    return set.isEmpty() ? QStringLiteral("giphy.com") : set;
}

QString MtChatRich::gifLocalOrigin()
{
    QString set = qEnvironmentVariable("TANDRO_GIF_MEDIA");
    if (set.isEmpty()) {
        const QUrl base(Api::base());
        set = base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    }
    // An empty result switches off the loopback rule in gifUrl().
    return isLoopback(QUrl(set)) ? set : QString();
}

QVariantMap MtChatRich::body(const QString &text)
{
    if (const auto gif = gifUrl(text))
        return {{QStringLiteral("kind"), QStringLiteral("gif")}, {QStringLiteral("url"), *gif}};
    if (isChatFile(text, Api::base()))
        return {{QStringLiteral("kind"), QStringLiteral("file")}, {QStringLiteral("name"), fileName(text)}};
    return {{QStringLiteral("kind"), QStringLiteral("text")}};
}

MtChatRich::MtChatRich(Workspace &(*workspace)(), const SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_settings(settings)
{
}

MtChatRich *MtChatRich::create(QQmlEngine *, QJSEngine *)
{
    return new MtChatRich(&Workspace::shared, SettingsStore::shared(), nullptr);
}

bool MtChatRich::openFile(const QString &address) const
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && m_workspace().open(url);
}

bool MtChatRich::gifStill(const SettingsStore &settings)
{
    return A11ySettings::read(settings).disableGif;
}
