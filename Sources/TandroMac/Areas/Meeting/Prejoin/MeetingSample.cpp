/*
 * Builds a session filled with fixed sample data for one requested picture and hands it to the
 * caller. make() fills the join, creates the session with the sample flag set, then takes one of
 * three routes: the pre-join card, the waiting card or the room. A kind it does not recognise
 * takes the room route, where showRoom() puts tiles, participant rows and chat lines in place
 * through the features' own sample setters.
 */
#include "MeetingSample.h"
#include "MeetingTiles.h"

#include "MtSample.h"
#include "MtText.h"

std::unique_ptr<MeetingSession> MeetingSample::make(const QString &kind, MeetingHubs hubs, QObject *parent)
{
    const bool waiting = kind == QLatin1String("waiting");
    MeetingJoin join;
    join.id = MeetingId::parse(MtSample::kCode);
    join.title = MtSample::kTitle;
    join.displayName = MtSample::kHostName;
    join.micOn = true;
    join.camOn = false;
    // Only the waiting picture is seen as a guest; the pre-join and room pictures are the host's.
    join.asHost = !waiting;
    join.meta = MtSample::kMeta;
    MeetingSession::Deps deps;
    deps.sample = true;
    // The join names the topic and the host role.
    auto s = std::make_unique<MeetingSession>(join, hubs, std::move(deps), parent);
    s->features()->localMedia->setMicOn(true);
    s->features()->localMedia->setCamOn(false);
    s->features()->roomInfo->showSamplePrefs(false);
    if (waiting)
        s->setJoinName(MtSample::kHostName);
    if (kind == QLatin1String("prejoin")) {
        s->prejoin()->setSampleState(true, false, true);
        s->setMtPhase(MtPhase::of(MtPhase::Kind::Prejoin));
    } else if (waiting) {
        s->cards()->waitCard()->reset(MtSample::kTitle);
        s->setMtPhase(MtPhase::of(MtPhase::Kind::Waiting));
    } else {
        showRoom(*s);
        // The two panel pictures show their panel open beside the room.
        if (kind == QLatin1String("participants"))
            s->features()->chat->setPanel(MtPanel::Participants);
        else if (kind == QLatin1String("meetingchat"))
            s->features()->chat->setPanel(MtPanel::Chat);
    }
    return s;
}

void MeetingSample::showRoom(MeetingSession &s)
{
    const QDateTime now = s.mtClock().now();
    s.features()->roomInfo->showSampleClock(MtSample::kClockSeconds);
    s.features()->roomInfo->showSamplePrefs(true);
    s.features()->tiles->setViewSpeaker(false);
    s.setMtPhase(MtPhase::of(MtPhase::Kind::Room));

    // Six people without video, each shown by initials; the first guest speaks.
    const auto &guests = MtSample::guests();
    QList<MtTileModel> tiles;
    MtTileModel host;
    // The own tile goes by kSelfId, while a guest's tile goes by the guest's identity.
    host.id = MtTileModel::kSelfId;
    host.identity = MtSample::kHostIdentity;
    host.name = s.join().displayName;
    host.isSelf = true;
    host.micOn = true;
    host.quality = 3;
    tiles.append(host);
    QList<MtPersonRow> rows;
    MtPersonRow me;
    me.identity = MtSample::kHostIdentity;
    me.name = s.join().displayName;
    me.micOn = true;
    me.isHost = true;
    me.isMe = true;
    rows.append(me);
    for (const MtSample::Guest &g : guests) {
        MtTileModel t;
        t.id = g.identity();
        t.identity = g.identity();
        t.name = g.fullName();
        t.micOn = g.micOn;
        t.speaking = g.speaking;
        t.quality = 3;
        tiles.append(t);
        MtPersonRow row;
        row.identity = g.identity();
        row.name = g.fullName();
        row.micOn = g.micOn;
        rows.append(row);
    }
    // The tiles hold the host first, then the guests in their order. guests[0] is read unchecked,
    // so the sample list must not be empty.
    s.features()->tiles->showSample(tiles, guests[0].identity());
    s.features()->hostTools->showSampleRows(rows);

    // Four messages 45 seconds apart, the last 45 seconds ago.
    QList<MtChatMessage> chat;
    int n = 0;
    for (const MtSample::ChatLine &line : MtSample::chat()) {
        ++n;
        MtChatMessage m;
        m.id = n;
        m.mine = line.guest < 0;
        // A negative guest index marks the user's own line, so it is sorted out before the index
        // is cast and used on the guests.
        m.who = m.mine ? QStringLiteral("You") : guests[size_t(line.guest)].fullName();
        m.text = line.text;
        // Counts back from now: the first line is (5 - 1) * 45 = 180 seconds old, the fourth 45.
        // The 5 fits four lines; a fifth would be stamped with the present time.
        m.clock = MtText::chatClock(now.addSecs(-qint64(5 - n) * 45));
        chat.append(m);
    }
    s.features()->chat->showSample(chat);
}
