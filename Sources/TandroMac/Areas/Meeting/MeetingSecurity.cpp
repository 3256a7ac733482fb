// The room's security switches as the service announces them, and the host's decisions that
// reach this participant: back to the waiting room, the meeting ended, the ask to unmute.
#include "MeetingSession.h"

#include "MtJson.h"

// Works on a copy and hands it over once through setSecurity, so listeners do not meet a
// half-applied packet. Take a packet holding only allowChat=false: a participant ends with chat
// off, the waiting room on and multiShare off, while a host keeps all his other switches as they
// were.
void MeetingSession::applySecurity(const QJsonObject &o)
{
    MtSecurity next = m_security;
    // A participant takes the room's default for a switch the service left out; a host keeps his.
    auto withDefault = [&](bool &field, const char *member, bool fallback) {
        if (const auto v = MtJson::flag(o, QLatin1String(member)))
            field = *v;
        else if (!m_isHost)
            field = fallback;
    };
    // No default for either role: a switch missing from the packet holds its last value, so a
    // locked meeting stays locked until a packet carries the member again.
    auto keep = [&](bool &field, const char *member) {
        if (const auto v = MtJson::flag(o, QLatin1String(member)))
            field = *v;
    };
    withDefault(next.waitingRoom, "waitingRoom", true);
    withDefault(next.allowShare, "allowShare", true);
    withDefault(next.allowChat, "allowChat", true);
    withDefault(next.allowRename, "allowRename", true);
    withDefault(next.allowUnmute, "allowUnmute", true);
    withDefault(next.allowVideo, "allowVideo", true);
    withDefault(next.multiShare, "multiShare", false);
    withDefault(next.shareTakeover, "allowShareTakeover", false);
    keep(next.allowPrivateChat, "allowPrivateChat");
    keep(next.allowReactions, "allowReactions");
    keep(next.locked, "locked");
    setSecurity(next);
    // The viewer's annotation tools follow this flag when they are attached.
    std::optional<bool> anno = MtJson::flag(o, QStringLiteral("allowAnnotate"));
    if (!anno && !m_isHost)
        anno = true;
    // Written only on a difference, so a packet that repeats the current flag does not go through
    // setY again.
    if (anno && *anno != m_tileFeature->y().annoAllowed) {
        MtB4 y = m_tileFeature->y();
        y.annoAllowed = *anno;
        setY(y);
    }
    // Reads m_security, so it has to come after setSecurity. A participant's chosen recipient is
    // dropped when either flag is off; a host keeps his.
    if (!m_isHost && (!m_security.allowChat || !m_security.allowPrivateChat) && !m_chatToId.isEmpty()) {
        m_chatToId.clear();
        m_chatToName.clear();
        emit stateChanged();
    }
    refreshParticipants();
}

void MeetingSession::movedToWaiting(const QString &waitId)
{
    if (waitId.isEmpty() || m_leaving)
        return;
    // Raised before the tear-down so that a second notice arriving meanwhile stops at the guard
    // above. The continuation lowers it again, fills in the waiting texts before the phase
    // changes, and starts the poll last, when m_waitId is set.
    m_leaving = true;
    afterTearDown([waitId](MeetingSession &self) {
        self.m_leaving = false;
        self.m_waitId = waitId;
        self.set(self.m_waitTopic, self.m_topic.isEmpty() ? QStringLiteral("Tandro meeting") : self.m_topic);
        self.set(self.m_waitHeadline, QStringLiteral("Please wait, the meeting host will let you in soon."));
        self.set(self.m_waitStatus, QString());
        self.set(self.m_waitStatusBad, false);
        self.set(self.m_waitSpin, true);
        self.set(self.m_waitLeaveLabel, QStringLiteral("Leave"));
        self.set(self.m_camOn, false);
        self.setMtPhase(MtPhase::of(MtPhase::Kind::Waiting));
        self.restartWaitPoll();
    });
}

void MeetingSession::meetingEndedByHost()
{
    if (m_leaving)
        return;
    // The same guard as in movedToWaiting: whichever notice comes first wins, and the other is
    // ignored while the tear-down runs.
    m_leaving = true;
    afterTearDown([](MeetingSession &self) {
        self.m_leaving = false;
        self.showStatus(MtStatusCard::MeetingEnded);
    });
}

void MeetingSession::openDialog(MtDialog dialog, std::function<void()> noteAction)
{
    // A fresh number for each opening, so two dialogs with the same text still carry different
    // ids.
    dialog.id = ++m_noticeSeq;
    setDialog(std::move(dialog), std::move(noteAction));
}

void MeetingSession::closeDialog()
{
    if (!m_dialog)
        return;
    // Asked before the dialog is cleared, because its kind is gone afterwards. Closing this dialog
    // counts as the answer no.
    const bool recConfirm = m_dialog->is(MtDialog::Plain::RecConfirm);
    setDialog(std::nullopt);
    if (recConfirm)
        recConfirmAnswer(false);
}

void MeetingSession::askedToUnmute()
{
    // The request is dropped, not queued, when a dialog is already open, so it cannot replace a
    // question the user is reading. Nothing here touches the microphone; it only opens the
    // question.
    if (m_micOn || audioLeft() || m_dialog)
        return;
    MtDialog d;
    d.kind = MtDialog::Plain::AskUnmute;
    d.title = QStringLiteral("The host would like you to unmute");
    d.primary = QStringLiteral("Unmute");
    d.close = QStringLiteral("Stay muted");
    openDialog(std::move(d));
}
