/*
 * Turns four JSON sources into typed settings and, from them, the decisions a room starts with.
 * The lookups go through resolve(), which chooses a source by room, role and key; typed() turns
 * down a value of the wrong JSON kind so that the next source gets its turn. firstRoomInfo()
 * gathers the answers in a Decision, and invite() uses one to choose between the link as it is and
 * stripPwd()'s result. No state is kept between calls: the caller applies what comes back.
 */
#include "MtPolicy.h"

#include <QJsonArray>

namespace MtPolicy {

// A key without a row gives an empty string, which makes resolve() skip the grant. The field can
// differ from the key's last part (`meeting.chatDirect` is `privateChat`), so it can't be derived.
QString grantField(const QString &key)
{
    static const QHash<QString, QString> kFields = {
        {QStringLiteral("meeting.waitingRoom"), QStringLiteral("waitingRoom")},
        {QStringLiteral("meeting.joinBeforeHost"), QStringLiteral("joinBeforeHost")},
        {QStringLiteral("meeting.embedPasscode"), QStringLiteral("embedPasscode")},
        {QStringLiteral("meeting.muteOnEntry"), QStringLiteral("muteOnEntry")},
        {QStringLiteral("meeting.hostVideo"), QStringLiteral("hostVideoOn")},
        {QStringLiteral("meeting.participantVideo"), QStringLiteral("participantVideoOn")},
        {QStringLiteral("meeting.renameSelf"), QStringLiteral("allowRename")},
        {QStringLiteral("meeting.chat"), QStringLiteral("chat")},
        {QStringLiteral("meeting.chatDirect"), QStringLiteral("privateChat")},
        {QStringLiteral("meeting.screenShare"), QStringLiteral("screenShare")},
        {QStringLiteral("meeting.screenShare.who"), QStringLiteral("screenShareWho")},
        {QStringLiteral("meeting.screenShare.howMany"), QStringLiteral("screenShareHowMany")},
        {QStringLiteral("meeting.screenShare.whoWhileSharing"), QStringLiteral("screenShareWhoWhileSharing")},
        {QStringLiteral("meeting.reactions"), QStringLiteral("reactions")},
        {QStringLiteral("meeting.annotation"), QStringLiteral("annotation")},
        {QStringLiteral("recording.voicePrompt"), QStringLiteral("voicePrompt")},
        {QStringLiteral("recording.askHostConfirm"), QStringLiteral("askHostConfirm")},
        {QStringLiteral("recording.autoRecording"), QStringLiteral("autoRecording")},
    };
    return kFields.value(key);
}

// A missing key reads as an undefined JSON value, which is neither kind and gives nothing. The
// string "true" is no Bool either.
std::optional<QVariant> typed(const QJsonValue &value, bool wantBool)
{
    if (wantBool)
        return value.isBool() ? std::optional<QVariant>(value.toBool()) : std::nullopt;
    return value.isString() ? std::optional<QVariant>(value.toString()) : std::nullopt;
}

// In a room the grant's field wins, even over a locked organisation value; then come the locked
// value, the user's and the unlocked one. With the organisation at {"v": false, "locked": false}
// and the user at true the result is true; with "locked": true it is false.
std::optional<QVariant> resolve(const Sources &s, const QString &key, bool wantBool)
{
    // In a room only the host's own web settings count. Another participant gets the grant's value
    // or nothing, and the caller's fallback then applies.
    const bool useWeb = s.inRoom ? s.isHost : true;
    const QString field = grantField(key);
    if (!field.isEmpty() && s.inRoom) {
        const auto &from = key.startsWith(QLatin1String("recording.")) ? s.recMeta : s.grantSettings;
        if (from) {
            if (auto v = typed(from->value(field), wantBool))
                return v;
        }
    }
    if (!useWeb)
        return std::nullopt;
    std::optional<QVariant> orgValue;
    if (s.org && s.org->value(key).isObject()) {
        const QJsonObject entry = s.org->value(key).toObject();
        orgValue = typed(entry.value(QStringLiteral("v")), wantBool);
        const QJsonValue locked = entry.value(QStringLiteral("locked"));
        // A lock holds only with a value of the wanted kind; otherwise the user's value is still
        // tried.
        if (locked.isBool() && locked.toBool() && orgValue)
            return orgValue;
    }
    if (s.user) {
        if (auto v = typed(s.user->value(key), wantBool))
            return v;
    }
    return orgValue;
}

namespace {

bool boolOr(const Sources &s, const QString &key, bool fallback)
{
    const auto v = resolve(s, key, true);
    return v ? v->toBool() : fallback;
}

QString textOr(const Sources &s, const QString &key, const QString &fallback)
{
    const auto v = resolve(s, key, false);
    return v ? v->toString() : fallback;
}

// A key is set when it has a value of either kind.
bool isSet(const Sources &s, const QString &key)
{
    return resolve(s, key, true) || resolve(s, key, false);
}

} // namespace

// Starts from the switches passed in and overwrites only those the policy decides, so `locked`,
// for one, passes through. Reactions and private chat are settled for everybody, the rest for the
// host alone.
Decision firstRoomInfo(const Sources &s, const QStringList &reactOnly, const MtSecurity &security)
{
    Decision d;
    d.reactOnly = reactOnly;
    d.security = security;
    bool reactions = boolOr(s, QStringLiteral("meeting.reactions"), true);
    // When the grant carries a list of allowed reactions, an empty `reactOnly` means none are
    // allowed, not that there is no limit.
    if (s.grantSettings && s.grantSettings->value(QStringLiteral("reactionsAllowed")).isArray())
        reactions = reactions && !reactOnly.isEmpty();
    if (s.isHost && d.reactOnly.isEmpty() && reactions &&
        textOr(s, QStringLiteral("meeting.reactions.which"), QStringLiteral("all")) == QLatin1String("selected"))
        d.reactOnly = {QStringLiteral("👏"), QStringLiteral("👍"),      QStringLiteral("😂"),
                       QStringLiteral("😮"), QStringLiteral("❤️"), QStringLiteral("🎉")};
    // Chat turned off takes private chat with it, whatever `meeting.chatDirect` says. Chat that is
    // on or unset leaves the choice to that key, which defaults to true.
    const auto chat = resolve(s, QStringLiteral("meeting.chat"), true);
    const bool privateChat = (chat && !chat->toBool()) ? false : boolOr(s, QStringLiteral("meeting.chatDirect"), true);
    d.security.allowPrivateChat = privateChat;
    d.security.allowReactions = reactions;
    d.dropDirectRecipient = !privateChat && !s.isHost;
    // For anyone but the host `body` stays empty and `post` false, so a participant pushes
    // nothing.
    if (!s.isHost)
        return d;
    d.muteOnEntry = boolOr(s, QStringLiteral("meeting.muteOnEntry"), false);

    QJsonObject &body = d.body;
    MtSecurity &sec = d.security;
    // From here a switch enters `body` only when its key is set; an unset key leaves the room's
    // switch as it was passed in.
    if (isSet(s, QStringLiteral("meeting.waitingRoom"))) {
        sec.waitingRoom = boolOr(s, QStringLiteral("meeting.waitingRoom"), true);
        body.insert(QStringLiteral("waitingRoom"), sec.waitingRoom);
    }
    if (isSet(s, QStringLiteral("meeting.screenShare")) || isSet(s, QStringLiteral("meeting.screenShare.who"))) {
        const auto share = resolve(s, QStringLiteral("meeting.screenShare"), true);
        // Sharing turned off wins over `who`. With sharing on or unset, "host" gives false, while
        // "all" or no value gives true.
        sec.allowShare = (share && !share->toBool()) ? false
                                                     : textOr(s, QStringLiteral("meeting.screenShare.who"),
                                                              QStringLiteral("all")) != QLatin1String("host");
        body.insert(QStringLiteral("allowShare"), sec.allowShare);
    }
    if (isSet(s, QStringLiteral("meeting.screenShare.howMany"))) {
        sec.multiShare = textOr(s, QStringLiteral("meeting.screenShare.howMany"), QStringLiteral("one")) ==
                         QLatin1String("multiple");
        body.insert(QStringLiteral("multiShare"), sec.multiShare);
    }
    if (isSet(s, QStringLiteral("meeting.screenShare.whoWhileSharing"))) {
        sec.shareTakeover = textOr(s, QStringLiteral("meeting.screenShare.whoWhileSharing"), QStringLiteral("host")) ==
                            QLatin1String("all");
        body.insert(QStringLiteral("allowShareTakeover"), sec.shareTakeover);
    }
    if (isSet(s, QStringLiteral("meeting.chat"))) {
        sec.allowChat = boolOr(s, QStringLiteral("meeting.chat"), true);
        body.insert(QStringLiteral("allowChat"), sec.allowChat);
    }
    // Either key is enough, because chat turned off also changes private chat: `meeting.chat` at
    // false alone sends both as false.
    if (isSet(s, QStringLiteral("meeting.chat")) || isSet(s, QStringLiteral("meeting.chatDirect")))
        body.insert(QStringLiteral("allowPrivateChat"), sec.allowPrivateChat);
    if (isSet(s, QStringLiteral("meeting.renameSelf"))) {
        sec.allowRename = boolOr(s, QStringLiteral("meeting.renameSelf"), true);
        body.insert(QStringLiteral("allowRename"), sec.allowRename);
    }
    if (isSet(s, QStringLiteral("meeting.reactions")))
        body.insert(QStringLiteral("allowReactions"), sec.allowReactions);
    if (isSet(s, QStringLiteral("meeting.muteOnEntry")))
        body.insert(QStringLiteral("muteOnEntry"), d.muteOnEntry);
    if (isSet(s, QStringLiteral("meeting.participantVideo")))
        body.insert(QStringLiteral("participantVideo"), boolOr(s, QStringLiteral("meeting.participantVideo"), false));
    // With grant settings present the body is still filled but not marked for posting.
    d.post = !body.isEmpty() && !s.grantSettings;
    return d;
}

// Each round cuts one parameter, from its separator up to the next `&`, space, line break or the
// end, so a link inside a longer text keeps what follows it.
QString stripPwd(const QString &link)
{
    QString out = link;
    for (int round = 0; round < 16; ++round) {
        qsizetype at = out.indexOf(QLatin1String("?pwd="));
        if (at < 0)
            at = out.indexOf(QLatin1String("&pwd="));
        if (at < 0)
            break;
        // Starts past the separator, or a leading `&` would end the scan at once.
        qsizetype end = at + 1;
        while (end < out.size()) {
            const QChar c = out.at(end);
            if (c == u'\n' || c == u'\r' || c == u' ' || c == u'&')
                break;
            ++end;
        }
        // The next parameter takes over the `?` when the first one goes: "j/5?pwd=ab&x=1" becomes
        // "j/5?x=1". After an `&pwd=` nothing needs changing: "?a=1&pwd=z&b=2" becomes "?a=1&b=2".
        if (out.at(at) == u'?' && end < out.size() && out.at(end) == u'&')
            out[end] = u'?';
        out.remove(at, end - at);
    }
    return out;
}

QString invite(const Sources &s, const QString &link)
{
    const auto embed = resolve(s, QStringLiteral("meeting.embedPasscode"), true);
    return (embed && !embed->toBool()) ? stripPwd(link) : link;
}

} // namespace MtPolicy
