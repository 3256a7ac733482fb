/*
 * Supplies the chat panel with its texts, permissions and recipient list, worked out from the
 * session at the moment of each call. The static helpers take plain values, and the members feed
 * them from the session's grant, host tools and settings store. Nothing is cached apart from the
 * emoji list, and sessionChanged() reports only a different session, so a changed permission or
 * setting is seen when the view asks again. Without a session each query still returns a usable
 * default.
 */
#include "MtChatView.h"

#include "MeetingSettings.h"
#include "MtText.h"
#include "SettingsStore.h"

#include <QJsonObject>

MtChatView::MtChatView(QObject *parent)
    : QObject(parent)
{
}

void MtChatView::setSession(MeetingSession *session)
{
    if (m_session == session)
        return;
    m_session = session;
    emit sessionChanged();
}

QString MtChatView::title(const QString &topic, bool settingsPage)
{
    if (settingsPage)
        return QStringLiteral("Chat settings");
    return topic.isEmpty() ? QStringLiteral("Chat") : topic;
}

QString MtChatView::placeholder(const QString &toId, const QString &toName)
{
    // An empty id means everyone, matching the first entry of recipients().
    return toId.isEmpty() ? QStringLiteral("Message everyone") : QStringLiteral("Message ") + toName;
}

QString MtChatView::pictureName(const QString &who, bool mine, const QString &selfName)
{
    if (mine)
        return selfName;
    const QString suffix = QStringLiteral(" to Me");
    // "Ann to Me" gives "Ann"; the match is case-sensitive and only at the end.
    return who.endsWith(suffix) ? who.chopped(suffix.size()) : who;
}

bool MtChatView::showPicture(const std::optional<QJsonObject> &grant, bool settingOn)
{
    if (grant) {
        const QJsonValue client = grant->value(QStringLiteral("client"));
        const QJsonValue hide = client.toObject().value(QStringLiteral("hideProfilePictures"));
        // Only a JSON true hides pictures; a string "true" or a missing key leaves the choice to
        // the user's setting. The grant can therefore hide pictures but not force them on.
        if (client.isObject() && hide.isBool() && hide.toBool())
            return false;
    }
    return settingOn;
}

bool MtChatView::showPicture() const
{
    if (!m_session)
        return showPicture(std::nullopt, true);
    const bool on = MeetingSettings::read(m_session->hubs().settings).chatProfilePictures;
    return showPicture(m_session->grantSettings(), on);
}

bool MtChatView::canWrite() const
{
    return m_session && (m_session->isHost() || m_session->features()->hostTools->security().allowChat);
}

QVariantList MtChatView::recipients() const
{
    QVariantList out{QVariantMap{{QStringLiteral("id"), QString()}, {QStringLiteral("name"), QStringLiteral("Everyone")}}};
    if (!m_session || !(m_session->isHost() || m_session->features()->hostTools->security().allowPrivateChat))
        return out;
    // The user's own tile and screen shares are left out, since neither is another person to write
    // to.
    for (const MtTileModel &t : m_session->features()->tiles->tileList())
        if (!t.isSelf && !t.isScreen)
            out.append(QVariantMap{{QStringLiteral("id"), t.id}, {QStringLiteral("name"), t.name}});
    return out;
}

QString MtChatView::initials(const QString &name)
{
    return MtText::initials(name);
}

bool MtChatView::previews() const
{
    return m_session ? MeetingSettings::read(m_session->hubs().settings).chatPreviews : MeetingSettings().chatPreviews;
}

void MtChatView::setPreviews(bool on) const
{
    // Without a session there is no store to write to, and the change is dropped.
    if (m_session)
        m_session->hubs().settings.setValue(MeetingSettings::kChatPreviews, on);
}

QStringList MtChatView::emojis()
{
    static const QStringList list = [] {
        static const char32_t points[] = {
            0x1F600, 0x1F603, 0x1F604, 0x1F601, 0x1F606, 0x1F605, 0x1F602, 0x1F642, 0x1F609, 0x1F60A, 0x1F607, 0x1F60D,
            0x1F618, 0x1F60B, 0x1F914, 0x1F610, 0x1F644, 0x1F62E, 0x1F634, 0x1F60E, 0x1F622, 0x1F62D, 0x1F621, 0x1F631,
            0x1F44D, 0x1F44E, 0x1F44F, 0x1F64C, 0x1F64F, 0x1F44B, 0x270B,  0x1F4AA, 0x1F440, 0x1F4AF, 0x2705,  0x274C,
            0x2753,  0x2757,  0x1F389, 0x1F525, 0x2B50,  0x1F4A1, 0x1F4DA, 0x270F,  0x1F4DD, 0x23F0,  0x1F680, 0x1F3C6};
        QStringList out;
        for (const char32_t p : points)
            out << QString::fromUcs4(&p, 1);
        return out;
    }();
    return list;
}
