#include "SeatChurn.h"

#include "OwnNetwork.h"
#include "Seat.h"
#include "SeatClass.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QStringTokenizer>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/prctl.h>

namespace SeatChurn {

namespace {

void idle(int ms)
{
    TestEnv::waitFor([] { return false; }, ms);
}

// React ▸ the button, within a few seconds: a menu left open when its button was not there is
// closed again, so the next try starts as the first did.
bool pressInReactMenu(Seat &seat, const QString &button)
{
    if (seat.click(QStringLiteral("tool:react"), 4000) && seat.click(button, 4000))
        return true;
    seat.key(QStringLiteral("Escape"));
    return false;
}

// The page marker the gallery's arrows draw, "2/3"; {1, 1} with one page.
std::pair<int, int> galleryPage(Seat &seat)
{
    static const QRegularExpression marker(QStringLiteral("^(\\d+)/(\\d+)$"));
    for (const QString &t : seat.drawnTexts(QStringLiteral("galleryArrows"))) {
        const auto m = marker.match(t);
        if (m.hasMatch())
            return {m.captured(1).toInt(), m.captured(2).toInt()};
    }
    return {1, 1};
}

// A turned gallery page settles before it is read.
constexpr int kPageTurnMs = 600;
// More than a class's list scrolls.
constexpr int kListTopNotches = 40;

// The seat's camera on, where it joined with it off, so that every peer's tile is to show moving
// video; and the gallery, where every peer has a tile of its own (pages of them in a big class).
// A camera started while the room still connects is refused ("The camera could not be started."):
// it is pressed again, as its person would, until the button says it is on.
bool readyToLook(Seat &seat)
{
    const QString video = QStringLiteral("tool:video");
    const auto started = [&] { return seat.waitTip(video, QStringLiteral("Stop my video"), 2000); };
    bool on = false;
    for (int i = 0; i < 5 && !on; ++i) {
        // The button reads "Stop" while the start is under way: on only if it still does after it.
        if (started()) {
            idle(3000);
            on = started();
        } else if (seat.waitTip(video, QStringLiteral("Start my video"), 2000)) {
            seat.click(video);
        }
    }
    return on && seat.click(QStringLiteral("viewButton")) && seat.click(QStringLiteral("menuRow:Gallery"));
}

const QString kThumbs = QString::fromUcs4(U"\U0001F44D");
const QString kHand = QString::fromUcs4(U"\u270B");
constexpr auto kGuestName = "Visitor";
constexpr auto kStarvedName = "Slow visitor";
// Beyond the room's 15 s without a ping: a weak laptop that stops answering for that long.
constexpr int kStarvedMs = 18000;
constexpr int kFreezeMs = 25000;
constexpr int kRestartDownMs = 15000;
constexpr int kCutMs = 20000;
// Pixels of a tile's picture that change in a second when it shows video: the test camera's
// ball on a small tile moves a few dozen; a tile drawing an avatar, none.
constexpr int kMovedPixels = 6;
// How long the room's joins may go on after an event before the class is read regardless.
constexpr int kRejoinsAtMostMs = 35000;
// No further join for this long: the rejoins are over.
constexpr int kRejoinsQuietMs = 6000;

// `text` names this participant: their name alone or with what the app adds after it.
bool names(const QString &text, const QString &name)
{
    return text == name || text.startsWith(name + u' ');
}

// Holds a process still and lets it go on after `ms`. One that never started has no number, and
// a signal to number 0 would stop the harness's own process group.
void holdProcess(qint64 pid, int ms)
{
    if (pid <= 0) {
        QThread::msleep(ms);
        return;
    }
    ::kill(pid_t(pid), SIGSTOP);
    QThread::msleep(ms);
    ::kill(pid_t(pid), SIGCONT);
}

void endProcess(QProcess &proc)
{
    if (proc.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(proc.processId()), SIGCONT);
    proc.closeWriteChannel(); // the guests leave the room
    if (!proc.waitForFinished(8000)) {
        proc.kill();
        proc.waitForFinished(2000);
    }
}

} // namespace

QString eventName(Event e)
{
    switch (e) {
    case Event::SlowGuests:
        return QStringLiteral("slow-guests");
    case Event::Freeze:
        return QStringLiteral("freeze");
    case Event::LinkCut:
        return QStringLiteral("link-cut");
    case Event::Restart:
        return QStringLiteral("restart");
    }
    return {};
}

std::optional<Event> eventNamed(const QString &name)
{
    for (Event e : allEvents())
        if (eventName(e) == name)
            return e;
    return std::nullopt;
}

QList<Event> allEvents()
{
    return {Event::SlowGuests, Event::Freeze, Event::LinkCut, Event::Restart};
}

Class::Class(SeatWorld &world, const Options &options)
    : m_world(world)
    , m_options(options)
{
    m_handUp.assign(size_t(options.students), false);
}

Class::~Class()
{
    linksCut(false);
    endProcess(m_starved);
    endProcess(m_guests);
    m_seats.clear();
}

bool Class::startGuests(QProcess &proc, const QString &first, int count, bool starved, QString *why)
{
    if (count <= 0)
        return true;
    // The identities churn-guests.js gives them.
    const QString prefix = QStringLiteral("guest-") + first.toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    for (int i = 1; i <= count; ++i)
        m_guestNames.insert(QStringLiteral("%1-%2").arg(prefix).arg(i), QStringLiteral("%1 %2").arg(first).arg(i));
    const QString script = QStringLiteral(TANDRO_ROOM_TESTS "/lib/churn-guests.js");
    QStringList args{script, m_world.roomUrl(),     m_world.roomKeysFile(), QString::fromLatin1(SeatClass::kClassId),
                     first,  QString::number(count)};
    QString program = QStringLiteral(TANDRO_NODE);
    if (starved) {
        // All on one core, as a weak laptop's: their encoders and pings wait behind each other and
        // whatever else runs there. Not also at the lowest priority: on a busy machine that left
        // them no time at all, a publisher sending no picture, which no seat can show moving.
        args = QStringList{QStringLiteral("-c"), QStringLiteral("0"), program} + args;
        program = QStringLiteral("taskset");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NODE_PATH"), QStringLiteral(TANDRO_ROOM_TESTS "/node_modules"));
    proc.setProcessEnvironment(env);
    // Killed outright with the harness: a guest it left stopped would never see a SIGTERM.
    proc.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc.start(program, args);
    if (!proc.waitForStarted(10000)) {
        *why = QStringLiteral("the guests' process did not start: ") + proc.errorString();
        return false;
    }
    return true;
}

bool Class::open(QString *why, int ms)
{
    auto teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
    if (!SeatClass::startAsTeacher(*teacher, m_world) || !SeatClass::startClass(*teacher) || !readyToLook(*teacher)) {
        *why = QStringLiteral("teacher: ") + teacher->error();
        return false;
    }
    m_names << QString::fromLatin1(SeatClass::kTeacherName);
    m_seats.push_back(std::move(teacher));
    for (int i = 0; i < m_options.students; ++i) {
        auto student = std::make_unique<Seat>(QStringLiteral("student-%1").arg(i + 1));
        const QString name = QStringLiteral("Pupil %1").arg(i + 1);
        if (!m_options.studentTier.isEmpty())
            student->setEnv(QStringLiteral("TANDRO_TIER"), m_options.studentTier);
        if (!SeatClass::joinByLink(*student, m_world, name)) {
            *why = student->name() + QStringLiteral(": ") + student->error();
            return false;
        }
        // The list stays open on the teacher's seat from the first admission on.
        if (i == 0) {
            if (!SeatClass::admitTheWaiting(*m_seats.front(), *student, why))
                return false;
        } else {
            QStringList waiting;
            Seat &host = *m_seats.front();
            if (!TestEnv::waitFor([&] { return (waiting = host.names(QStringLiteral("waiter:"))).size() == 1; },
                                  20000) ||
                !host.click(QStringLiteral("admit"), 15000, waiting.first()) ||
                !student->waitReachable(QStringLiteral("tool:audio"), 30000)) {
                *why = QStringLiteral("%1 was not let in: %2 %3").arg(name, host.error(), student->error());
                return false;
            }
        }
        if (!readyToLook(*student)) {
            *why = student->name() + QStringLiteral(": ") + student->error();
            return false;
        }
        m_names << name;
        m_seats.push_back(std::move(student));
    }
    for (int i = 0; i < m_options.guests; ++i)
        m_names << QStringLiteral("%1 %2").arg(QLatin1String(kGuestName)).arg(i + 1);
    for (int i = 0; i < m_options.starvedGuests; ++i)
        m_names << QStringLiteral("%1 %2").arg(QLatin1String(kStarvedName)).arg(i + 1);
    m_guestsStartedAt = QDateTime::currentMSecsSinceEpoch();
    if (!startGuests(m_guests, QString::fromLatin1(kGuestName), m_options.guests, false, why) ||
        !startGuests(m_starved, QString::fromLatin1(kStarvedName), m_options.starvedGuests, true, why))
        return false;
    Look last;
    if (!TestEnv::waitFor([&] { return (last = look()).converged(); }, ms)) {
        // The guests' story first: a long list of missing tiles would hide it.
        *why = QStringLiteral("the class never converged: ") + guestStory() + u'\n' +
               last.missing.join(QStringLiteral("; ")) + grabAll(QStringLiteral("churn-open"));
        return false;
    }
    return true;
}

QStringList Class::expectedNames(int seat) const
{
    QStringList out = m_names;
    out.removeAt(seat);
    for (const QString &name : m_away)
        out.removeAll(name);
    return out;
}

QStringList Class::awayGuests(bool *pending) const
{
    // "ROOM: IDENTITY joined as …", "ROOM: IDENTITY resumed", "ROOM: IDENTITY: no ping …, dropping
    // its socket", "ROOM: IDENTITY left (REASON)": each guest's last word decides.
    enum class Last { In, Dropped, Gone };
    QMap<QString, Last> last;
    const QString log = m_world.roomLog();
    for (const QStringView line : QStringTokenizer(log, u'\n')) {
        for (auto it = m_guestNames.cbegin(); it != m_guestNames.cend(); ++it) {
            const QString &id = it.key();
            const qsizetype at = line.indexOf(QStringLiteral(": ") + id);
            if (at < 0)
                continue;
            const QStringView rest = line.mid(at + 2 + id.size());
            if (rest.startsWith(u" joined as ") || rest.startsWith(u" resumed"))
                last[id] = Last::In;
            else if (rest.startsWith(u": no ping"))
                last[id] = Last::Dropped;
            else if (rest.startsWith(u" left ("))
                last[id] = Last::Gone;
        }
    }
    QStringList out;
    bool dropped = false;
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        if (it.value() == Last::Gone)
            out << m_guestNames.value(it.key());
        dropped = dropped || it.value() == Last::Dropped;
    }
    if (pending)
        *pending = dropped;
    return out;
}

Look Class::look(bool reaction)
{
    Look out;
    const int seats = int(m_seats.size());
    // What one seat's pages show. Every seat's page is read and its screen taken, then each seat's
    // screen again once a second has passed for it: a class's look waits one second a page, not
    // one a seat, so that it stays shorter than the time a class is given to converge.
    struct Reading
    {
        QStringList expected;
        QStringList found;
        QStringList drawnNames;
        QStringList still;
        QStringList stale; // tiles of guests the room let go
        int pages = 0; // 0: the app has ended
        QHash<QString, QRect> tiles; // this page's, by the peer's name they draw
        QHash<QString, QList<QRect>> over; // what each tile draws over its picture
        int at = 1; // the page it showed
        QImage before;
        QImage after;
        QImage later;
        qint64 apart = 0;
        QElapsedTimer taken;
    };
    std::vector<Reading> reading(static_cast<size_t>(seats));
    m_away = awayGuests();
    // Every seat is asked at once and each step that waits (a page turned, the second of two
    // screens) waits once for all: one seat after another, a class of 28 took longer to read
    // than it is given to converge.
    int pages = 1;
    for (int s = 0; s < seats; ++s) {
        Seat &seat = *m_seats[size_t(s)];
        Reading &r = reading[size_t(s)];
        if (!seat.running()) {
            out.missing << seat.name() + QStringLiteral(": the app has ended");
            continue;
        }
        r.expected = expectedNames(s);
        const auto [at, count] = galleryPage(seat);
        r.pages = count;
        r.at = at;
        pages = std::max(pages, r.pages);
    }
    // Each seat's gallery back on its first page.
    for (bool turning = true; turning;) {
        turning = false;
        for (int s = 0; s < seats; ++s) {
            Reading &r = reading[size_t(s)];
            if (r.at <= 1)
                continue;
            r.at = m_seats[size_t(s)]->click(QStringLiteral("galleryPrevious"), 4000) ? r.at - 1 : 1;
            turning = true;
        }
        if (turning)
            idle(kPageTurnMs);
    }
    for (int p = 1; p <= pages; ++p) {
        for (int s = 0; s < seats; ++s) {
            Reading &r = reading[size_t(s)];
            r.tiles.clear();
            r.over.clear();
            if (r.pages >= p) {
                m_seats[size_t(s)]->post(Seat::placedQuestion(QStringLiteral("tile:")));
                m_seats[size_t(s)]->post(Seat::drawnQuestion());
            }
        }
        for (int s = 0; s < seats; ++s) {
            Seat &seat = *m_seats[size_t(s)];
            Reading &r = reading[size_t(s)];
            if (r.pages < p)
                continue;
            // Each peer's tile, by the name drawn inside it.
            const QList<std::pair<QString, QRect>> tiles = Seat::placedIn(seat.answer());
            const QList<Seat::Drawn> drawn = seat.drawnIn(seat.answer());
            for (const auto &[tileName, rect] : tiles) {
                QStringList texts;
                QList<QRect> over;
                for (const Seat::Drawn &d : drawn)
                    if (rect.contains(d.rect.center())) {
                        texts << d.text;
                        // A text's chip or badge around it: a name's chip runs from the tile's
                        // left edge (its signal bars and microphone) to just past the name.
                        over << (d.rect.left() - rect.left() < rect.width() / 2
                                     ? QRect(QPoint(rect.left(), d.rect.top() - 8), QPoint(d.rect.right() + 10, d.rect.bottom() + 8))
                                     : d.rect.adjusted(-14, -14, 14, 14));
                    }
                r.drawnNames << texts.join(u'/');
                for (const QString &name : std::as_const(m_away))
                    if (std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return names(t, name); }))
                        r.stale << name;
                for (const QString &name : r.expected)
                    if (std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return names(t, name); })) {
                        r.tiles.insert(name, rect);
                        r.over.insert(name, over);
                    }
            }
            r.before = seat.screen();
            r.taken.start();
        }
        // The picture alone: not the speaking ring at the edge, nor what the tile draws over it
        // (the name chip, a raised hand), which change on a tile without video. Those are left
        // out where they are drawn, not by a share of the tile: a class's small tiles keep most
        // of their picture, and the test camera's ball, a few pixels there, is seen wherever it is.
        const auto movedIn = [](const Reading &r, const QString &name, const QImage &from, const QImage &to) {
            const QRect tile = r.tiles.value(name).adjusted(6, 6, -6, -6) & from.rect();
            if (to.size() != from.size() || !tile.isValid() || tile.isEmpty())
                return 0;
            QImage a = from.copy(tile), b = to.copy(tile);
            for (QImage *image : {&a, &b}) {
                QPainter blank(image);
                for (const QRect &o : r.over.value(name))
                    blank.fillRect(o.translated(-tile.topLeft()), Qt::black);
            }
            return Seat::pixelsApart(a, b, 24);
        };
        // Live video: the tile's picture moves between two screens a second apart.
        for (int s = 0; s < seats; ++s) {
            Reading &r = reading[size_t(s)];
            if (r.pages < p)
                continue;
            idle(int(std::max<qint64>(0, 1000 - r.taken.elapsed())));
            r.after = m_seats[size_t(s)]->screen();
            r.apart = r.taken.elapsed();
            r.later = QImage();
        }
        // A tile whose picture changed a little (the ball gone under its name chip, only the frame
        // counter's few pixels moving) is read once more a second later.
        QList<int> again;
        for (int s = 0; s < seats; ++s) {
            const Reading &r = reading[size_t(s)];
            if (r.pages < p)
                continue;
            for (auto at = r.tiles.cbegin(); at != r.tiles.cend(); ++at)
                if (const int moved = movedIn(r, at.key(), r.before, r.after); moved > 0 && moved < kMovedPixels) {
                    again << s;
                    break;
                }
        }
        if (!again.isEmpty())
            idle(1000);
        for (int s : std::as_const(again))
            reading[size_t(s)].later = m_seats[size_t(s)]->screen();
        for (int s = 0; s < seats; ++s) {
            Seat &seat = *m_seats[size_t(s)];
            Reading &r = reading[size_t(s)];
            if (r.pages < p)
                continue;
            for (auto at = r.tiles.cbegin(); at != r.tiles.cend(); ++at) {
                int moved = movedIn(r, at.key(), r.before, r.after);
                if (moved > 0 && moved < kMovedPixels && !r.later.isNull())
                    moved = std::max(movedIn(r, at.key(), r.before, r.later), movedIn(r, at.key(), r.after, r.later));
                if (moved >= kMovedPixels) {
                    r.found << at.key();
                    continue;
                }
                r.still << QStringLiteral("%1 (%2 pixels changed in %3 ms)").arg(at.key()).arg(moved).arg(r.apart);
                // TANDRO_CHURN_SHOTS=DIR: the screen of a seat whose tile did not move, for a look.
                const QString shots = qEnvironmentVariable("TANDRO_CHURN_SHOTS");
                if (!shots.isEmpty())
                    r.after.save(QStringLiteral("%1/%2-%3.png")
                                     .arg(shots, seat.name())
                                     .arg(QDateTime::currentMSecsSinceEpoch()));
            }
        }
        // The next page, on every seat that has one.
        bool turned = false;
        for (int s = 0; s < seats; ++s) {
            Reading &r = reading[size_t(s)];
            if (p >= r.pages)
                continue;
            if (m_seats[size_t(s)]->click(QStringLiteral("galleryNext"), 4000))
                turned = true;
            else
                r.pages = p;
        }
        if (turned)
            idle(kPageTurnMs);
    }
    // The tracks each seat's statistics count, asked of every seat at once.
    for (int s = 0; s < seats; ++s)
        if (reading[size_t(s)].pages > 0)
            m_seats[size_t(s)]->post({{QStringLiteral("op"), QStringLiteral("stats")}});
    for (int s = 0; s < seats; ++s) {
        Seat &seat = *m_seats[size_t(s)];
        const Reading &r = reading[size_t(s)];
        if (r.pages == 0)
            continue;
        const QString who = seat.name() + QStringLiteral(": ");
        const QStringList &expected = r.expected;
        for (const QString &name : r.stale)
            out.missing << who + QStringLiteral("still draws a tile of %1, whom the room let go").arg(name);
        for (const QString &name : expected) {
            if (r.found.contains(name))
                continue;
            const auto at =
                std::find_if(r.still.cbegin(), r.still.cend(), [&](const QString &t) { return names(t, name); });
            if (at != r.still.cend())
                out.missing << who + QStringLiteral("the tile of %1 shows no moving video").arg(*at);
            else
                out.missing
                    << who + QStringLiteral("no tile of %1 (its tiles draw: %2)").arg(name, r.drawnNames.join(u','));
        }
        // The tracks the seat's statistics count: every other seat's camera and each guest's.
        const QJsonObject stats = seat.answer();
        const int video = stats.value(QStringLiteral("videoRecv")).toObject().value(QStringLiteral("tracks")).toInt();
        const int audio = stats.value(QStringLiteral("audioRecv")).toObject().value(QStringLiteral("tracks")).toInt();
        const int peers = int(expected.size());
        const int otherSeats = seats - 1;
        // The app keeps statistics for twelve remote tracks at most.
        const int wanted = std::min(peers, 12);
        if (otherSeats * 2 + (peers - otherSeats) <= 12 ? video < peers : video + audio < 12)
            out.missing << who +
                               QStringLiteral("its statistics count %1 video and %2 audio tracks received of %3 peers")
                                   .arg(video)
                                   .arg(audio)
                                   .arg(wanted);
    }
    if (seats == 0)
        return out;
    // The teacher's list: each student whose hand is up shows it.
    const auto handShown = [&](const QStringList &texts, int i) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const QString &t) { return names(t, kHand + u' ' + m_names.at(i + 1)); });
    };
    const QStringList texts = teacherList([&](const QStringList &seen) {
        for (int i = 0; i < m_options.students; ++i)
            if (m_handUp[size_t(i)] && !handShown(seen, i))
                return false;
        return true;
    });
    for (int i = 0; i < m_options.students; ++i)
        if (m_handUp[size_t(i)] && !handShown(texts, i))
            out.missing << QStringLiteral("teacher: the list shows no raised hand of ") + m_names.at(i + 1);
    // The last student's reaction floats on the teacher's stage.
    if (reaction && !m_reactionSeen && m_options.students > 0) {
        m_reactionSeen = reactionShown();
        if (!m_reactionSeen)
            out.missing << QStringLiteral("teacher: no reaction of %1 on the stage").arg(m_names.at(m_options.students));
    }
    return out;
}

// What the teacher's list draws, read from its top and further down while `whole` finds
// something missing: a class longer than the panel shows the rest of its people once scrolled, as
// its teacher would scroll it. The list is then put back at its top.
QStringList Class::teacherList(const std::function<bool(const QStringList &)> &whole)
{
    Seat &teacher = *m_seats.front();
    QStringList texts = teacher.drawnTexts();
    if (whole(texts))
        return texts;
    const QPoint list = teacher.screenRect(QStringLiteral("participantsPanel")).center();
    if (list.isNull())
        return texts;
    // From the list's top: a look before may have left it further down, and a list that moved
    // its rows (a hand raised goes up) keeps where it was scrolled to.
    teacher.wheel(list, -kListTopNotches);
    idle(150);
    QStringList screenful = teacher.drawnTexts();
    texts += screenful;
    int turned = 0;
    for (int turn = 0; turn < 10 && !whole(texts); ++turn) {
        if (!teacher.wheel(list, 3))
            break;
        turned += 3;
        idle(150);
        const QStringList next = teacher.drawnTexts();
        if (next == screenful)
            break; // the list's end
        screenful = next;
        texts += next;
    }
    if (turned)
        teacher.wheel(list, -turned);
    return texts;
}

bool Class::reactionShown()
{
    // Its emoji beside the sender's name, in the chips over the stage.
    const QString name = m_names.at(m_options.students);
    const QList<Seat::Drawn> drawn = m_seats.front()->drawn();
    for (const Seat::Drawn &n : drawn) {
        if (n.text != name)
            continue;
        for (const Seat::Drawn &e : drawn)
            if (e.text.contains(kThumbs) && e.rect.right() <= n.rect.left() + 2 && n.rect.left() - e.rect.right() < 40 &&
                std::abs(e.rect.center().y() - n.rect.center().y()) < 14)
                return true;
    }
    return false;
}

bool Class::raiseHands(QStringList *failed)
{
    for (int i = 0; i < m_options.students; ++i) {
        if (m_handUp[size_t(i)])
            continue;
        Seat &student = *m_seats[size_t(i + 1)];
        if (pressInReactMenu(student, QStringLiteral("handButton")))
            m_handUp[size_t(i)] = true;
        else
            *failed << student.name() + QStringLiteral(" could not raise a hand: ") + student.error().left(300);
    }
    return failed->isEmpty();
}

// Every hand but the first student's goes down: the next event's hands are new ones, and the
// first student's is one the class must keep through it.
bool Class::lowerHands()
{
    bool ok = true;
    for (int i = 1; i < m_options.students; ++i) {
        if (!m_handUp[size_t(i)])
            continue;
        Seat &student = *m_seats[size_t(i + 1)];
        if (pressInReactMenu(student, QStringLiteral("handButton")))
            m_handUp[size_t(i)] = false;
        else
            ok = false;
    }
    return ok;
}

QList<qint64> Class::handDelays(int count, int timeoutMs)
{
    QList<qint64> out;
    Seat &teacher = *m_seats.front();
    const auto shown = [&](const QString &name) {
        const QStringList texts = teacher.drawnTexts();
        return std::any_of(texts.begin(), texts.end(), [&](const QString &t) { return names(t, kHand + u' ' + name); });
    };
    for (int i = 1; i < m_options.students && out.size() < count; ++i) {
        if (m_handUp[size_t(i)])
            continue;
        Seat &student = *m_seats[size_t(i + 1)];
        const QString &name = m_names.at(i + 1);
        if (!student.click(QStringLiteral("tool:react"), 4000)) {
            student.key(QStringLiteral("Escape"));
            out << -1;
            continue;
        }
        // Timed from the press of the hand itself, the menu already open.
        QElapsedTimer since;
        since.start();
        if (!student.click(QStringLiteral("handButton"), 4000)) {
            student.key(QStringLiteral("Escape"));
            out << -1;
            continue;
        }
        out << (TestEnv::waitFor([&] { return shown(name); }, timeoutMs) ? since.elapsed() : -1);
        if (pressInReactMenu(student, QStringLiteral("handButton")))
            TestEnv::waitFor([&] { return !shown(name); }, timeoutMs);
        else
            m_handUp[size_t(i)] = true;
    }
    return out;
}

bool Class::react(QString *failed)
{
    if (m_options.students == 0)
        return true;
    Seat &student = *m_seats[size_t(m_options.students)];
    if (pressInReactMenu(student, QStringLiteral("reaction:") + kThumbs)) {
        m_reactionSeen = false;
        return true;
    }
    *failed = student.name() + QStringLiteral(" could not react: ") + student.error().left(300);
    return false;
}

bool Class::linksCut(bool cut)
{
    bool &on = m_linksCut;
    if (cut == on)
        return true;
    // Everything to and from both servers, signalling and media: a network gone for everyone.
    const QByteArray ports = QByteArray::number(m_world.roomPort()) + ", " + QByteArray::number(m_world.servicePort());
    const bool ok =
        cut ? OwnNetwork::nftScript("add table ip tdx_churn_cut\n"
                                    "add chain ip tdx_churn_cut out { type filter hook output priority 0; }\n"
                                    "add rule ip tdx_churn_cut out tcp dport { " +
                                    ports +
                                    " } drop\n"
                                    "add rule ip tdx_churn_cut out tcp sport { " +
                                    ports +
                                    " } drop\n"
                                    "add rule ip tdx_churn_cut out meta l4proto udp drop\n")
            : OwnNetwork::nftScript("delete table ip tdx_churn_cut\n");
    if (ok)
        on = cut;
    return ok;
}

int Class::roomJoinsSince(qsizetype offset) const
{
    return int(m_world.roomLog().mid(offset).count(" joined as "));
}

Outcome Class::run(Event event)
{
    Outcome out;
    // The first student's hand is up before the event: the class keeps it through.
    QStringList failed;
    if (m_options.students > 0 && !m_handUp[0]) {
        Seat &first = *m_seats[1];
        if (pressInReactMenu(first, QStringLiteral("handButton")))
            m_handUp[0] = true;
    }
    const qsizetype logAt = m_world.roomLog().size();
    switch (event) {
    case Event::SlowGuests:
        holdProcess(m_starved.processId(), kStarvedMs);
        break;
    case Event::Freeze:
        holdProcess(m_world.roomPid(), kFreezeMs);
        break;
    case Event::LinkCut:
        if (!linksCut(true)) {
            out.missing << QStringLiteral("nft could not cut the links");
            return out;
        }
        QThread::msleep(kCutMs);
        linksCut(false);
        break;
    case Event::Restart:
        if (!m_world.restartRoom(kRestartDownMs)) {
            out.missing << QStringLiteral("the room server did not come back: ") + m_world.error();
            return out;
        }
        break;
    }
    // The rejoins: until every participant has joined again, or no join has come for a while.
    QElapsedTimer since;
    since.start();
    qint64 lastJoin = 0;
    int joins = 0;
    while (since.elapsed() < kRejoinsAtMostMs) {
        const int now = roomJoinsSince(logAt);
        if (now != joins) {
            joins = now;
            lastJoin = since.elapsed();
        }
        // A guest the room dropped is waited for until it is back or the room let it go.
        bool dropped = false;
        awayGuests(&dropped);
        if (!dropped && (joins >= participants() || since.elapsed() - lastJoin > kRejoinsQuietMs))
            break;
        idle(250);
    }
    // A seat may still join again on its own while the class is read (its room client takes new
    // peers for a track that does not come): the 15 s count from that join, and the reaction,
    // which the room relays to those in it at the moment, is sent again after it.
    const auto laterJoins = [&] {
        const int now = roomJoinsSince(logAt);
        if (now == joins || since.elapsed() >= kRejoinsAtMostMs)
            return false;
        joins = now;
        lastJoin = since.elapsed();
        return true;
    };
    // New hands and a reaction, sent once the class is back; a button not there yet (the meeting
    // window still coming back) is pressed again on the next look, as a person would.
    bool reacted = false;
    QString reactFailed;
    Look last;
    for (;;) {
        failed.clear();
        raiseHands(&failed);
        if (!reacted && react(&reactFailed)) {
            reacted = true;
            // A chip floats four seconds: it is looked for at once, not after a whole look of the
            // class, which a busy machine can make longer than that.
            TestEnv::waitFor(
                [&] {
                    m_reactionSeen = reactionShown();
                    return m_reactionSeen;
                },
                6000);
        }
        const qint64 lookAt = since.elapsed();
        last = look(reacted);
        // A look that a join overtook judged a class that was not yet whole: the next one counts.
        const bool overtaken = laterJoins();
        if (overtaken && !m_reactionSeen)
            reacted = false;
        if (!overtaken && last.converged() && failed.isEmpty() && reacted) {
            out.converged = true;
            out.convergedMs = std::max<qint64>(0, since.elapsed() - lastJoin);
            out.lookBeganMs = std::max<qint64>(0, lookAt - lastJoin);
            break;
        }
        if (since.elapsed() > lastJoin + m_options.convergeMs)
            break;
        idle(300);
    }
    out.rejoins = joins;
    out.lastRejoinMs = lastJoin;
    out.away = m_away;
    out.missing = failed + last.missing;
    if (!out.converged) {
        // The guests' story first: a long list of missing tiles would hide it.
        if (const QString guests = guestStory(); !guests.isEmpty())
            out.missing.prepend(guests);
        out.missing << grabAll(QStringLiteral("churn-") + eventName(event));
    }
    if (!reacted)
        out.missing << reactFailed;
    lowerHands();
    return out;
}

QString Class::grabAll(const QString &what)
{
    QString out;
    for (const auto &seat : m_seats)
        out += seat->grab(what);
    return out;
}

QString Class::guestStory()
{
    for (QProcess *proc : {&m_guests, &m_starved}) {
        while (proc->canReadLine()) {
            const QJsonObject line = QJsonDocument::fromJson(proc->readLine()).object();
            if (!line.contains(QStringLiteral("guest")))
                continue;
            GuestTally &t = m_guestTally[line.value(QStringLiteral("guest")).toString()];
            const QString event = line.value(QStringLiteral("event")).toString();
            if (event == QLatin1String("joined")) {
                if (t.joins++ == 0)
                    t.firstJoinMs = qint64(line.value(QStringLiteral("at")).toDouble()) - m_guestsStartedAt;
            } else if (event == QLatin1String("lost")) {
                ++t.losses;
                t.last = line.value(QStringLiteral("reason")).toVariant().toString();
            } else if (event == QLatin1String("failed")) {
                ++t.failures;
                t.last = line.value(QStringLiteral("text")).toString();
            }
        }
    }
    QStringList out;
    for (auto it = m_guestTally.cbegin(); it != m_guestTally.cend(); ++it) {
        const GuestTally &t = it.value();
        out << QStringLiteral("%1 in %2 s, %3 joins, %4 losses, %5 failed%6")
                   .arg(it.key())
                   .arg(t.firstJoinMs < 0 ? QStringLiteral("never") : QString::number(double(t.firstJoinMs) / 1000, 'f', 1))
                   .arg(t.joins)
                   .arg(t.losses)
                   .arg(t.failures)
                   .arg(t.last.isEmpty() ? QString() : QStringLiteral(" (last: %1)").arg(t.last.left(120)));
    }
    return out.isEmpty() ? QString() : QStringLiteral("light guests: ") + out.join(QStringLiteral("; "));
}

QString Class::seatLogs() const
{
    QString out;
    for (const auto &seat : m_seats)
        out += QStringLiteral("--- %1\n").arg(seat->name()) + seat->logTail(15) + u'\n';
    return out;
}

QString Class::roomLogsOf(const QStringList &missing) const
{
    QString out;
    for (const auto &seat : m_seats) {
        const QString name = seat->name() + QLatin1Char(':');
        if (std::any_of(missing.cbegin(), missing.cend(), [&](const QString &m) { return m.startsWith(name); }))
            out += QStringLiteral("--- %1's room client\n").arg(seat->name()) +
                   seat->logLines(QStringLiteral("livekit"), 80) + u'\n';
    }
    return out;
}

} // namespace SeatChurn
