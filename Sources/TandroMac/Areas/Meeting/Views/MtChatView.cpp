/*
 * Supplies the chat panel with its texts, recipients and permissions, read from the session on
 * each call, and with two stored settings. Without a session nothing can be written and Everyone
 * is the sole recipient. An empty recipient id stands for everyone, in the list and in the
 * placeholder alike.
 */
#include "MtChatView.h"

#include "MtText.h"
#include "SettingsStore.h"

#include <QJsonObject>

namespace {

const QString kPreviews = QStringLiteral("meetings.chatPreviews");

} // namespace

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
    return toId.isEmpty() ? QStringLiteral("Message everyone") : QStringLiteral("Message ") + toName;
}

// Strips a trailing " to Me", so "Ana to Me" gives the picture name "Ana"; own messages use
// `selfName` unchanged.
QString MtChatView::pictureName(const QString &who, bool mine, const QString &selfName)
{
    if (mine)
        return selfName;
    const QString suffix = QStringLiteral(" to Me");
    return who.endsWith(suffix) ? who.chopped(suffix.size()) : who;
}

bool MtChatView::showPicture(const std::optional<QJsonObject> &grant, bool settingOn)
{
    if (grant) {
        const QJsonValue client = grant->value(QStringLiteral("client"));
        const QJsonValue hide = client.toObject().value(QStringLiteral("hideProfilePictures"));
        // Only an explicit true in the grant overrides the setting; a missing or non-boolean value
        // leaves it in force.
        if (client.isObject() && hide.isBool() && hide.toBool())
            return false;
    }
    return settingOn;
}

bool MtChatView::showPicture() const
{
    const bool on = SettingsStore::shared().boolValue(QStringLiteral("meetings.chatProfilePictures"), true);
    return showPicture(m_session ? m_session->grantSettings() : std::nullopt, on);
}

bool MtChatView::canWrite() const
{
    // The host may write whatever allowChat says.
    return m_session && (m_session->isHost() || m_session->security().allowChat);
}

QVariantList MtChatView::recipients() const
{
    QVariantList out{QVariantMap{{QStringLiteral("id"), QString()}, {QStringLiteral("name"), QStringLiteral("Everyone")}}};
    // Everyone stays the only choice for a non-host while private chat is off.
    if (!m_session || !(m_session->isHost() || m_session->security().allowPrivateChat))
        return out;
    for (const MtTileModel &t : m_session->tileList())
        if (!t.isSelf && !t.isScreen)
            out.append(QVariantMap{{QStringLiteral("id"), t.id}, {QStringLiteral("name"), t.name}});
    return out;
}

QString MtChatView::initials(const QString &name)
{
    return MtText::initials(name);
}

bool MtChatView::previews()
{
    return SettingsStore::shared().boolValue(kPreviews, true);
}

void MtChatView::setPreviews(bool on)
{
    SettingsStore::shared().setValue(kPreviews, on);
}
