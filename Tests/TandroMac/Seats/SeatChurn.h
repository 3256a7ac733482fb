#pragma once
// A class that churns, as schools meet it: a teacher's seat and students' seats (real `tandro`
// programs), beside light LiveKit guests publishing their cameras, some of them on a starved
// process, all behind one loopback address. The room server freezes, restarts; everyone's
// links go down; the slow guests miss their pings. After each, every seat is read as its person
// sees it: a tile with moving video for every peer, each student's raised hand in the teacher's
// list, a student's reaction on the teacher's stage, and the tracks each seat's statistics count.
//
// The link cut needs the network namespace of its own that netns-run.sh makes.

#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Seat;
class SeatWorld;

namespace SeatChurn {

enum class Event { SlowGuests, Freeze, LinkCut, Restart };
QString eventName(Event e);
std::optional<Event> eventNamed(const QString &name);
// Every event, in the order a run takes them: the restart last, since it ends a class on its own.
QList<Event> allEvents();

struct Options
{
    int students = 2;
    int guests = 2;         // light guests on an ordinary process
    int starvedGuests = 1;  // light guests on one process held to one core
    int convergeMs = 15000; // after the last rejoin
    // The students' computers' performance tier (TANDRO_TIER: "low" for a class of small
    // laptops); empty: each seat's own, as this machine gives it.
    QString studentTier;
};

// What a look at every seat found missing; empty when the class has converged.
struct Look
{
    QStringList missing;
    bool converged() const { return missing.isEmpty(); }
};

struct Outcome
{
    bool converged = false;
    qint64 lastRejoinMs = 0; // from the event's end to the room's last join
    qint64 convergedMs = -1; // from the last rejoin to the end of the first look that found nothing missing
    qint64 lookBeganMs = -1; // and to that look's beginning: a class is judged by what it read then on
    int rejoins = 0;         // joins the room logged after the event began
    QStringList missing;     // at the deadline, when it did not converge
    // Guests the room let go that had not asked to come back when the class was read: a process
    // too starved to reconnect is its own doing, so the seats are read without them.
    QStringList away;
};

class Class
{
public:
    Class(SeatWorld &world, const Options &options);
    ~Class();
    Class(const Class &) = delete;
    Class &operator=(const Class &) = delete;

    // The teacher starts the class, lets each student in, the guests join; true once every seat
    // has converged within `ms`.
    bool open(QString *why, int ms = 60000);
    // One event, then the wait for every seat: the raised hands and the reaction are sent once the
    // rejoins have settled.
    Outcome run(Event event);
    // Every seat read once; hands and reactions are not sent here.
    Look look(bool reaction = false);
    // Up to `count` students raise a hand one after another, each lowering it once the teacher's
    // list draws it: the milliseconds from each press to the teacher's drawn hand (-1: not within
    // `timeoutMs`). The first student's hand is left as it was.
    QList<qint64> handDelays(int count, int timeoutMs = 10000);
    int participants() const { return 1 + m_options.students + m_options.guests + m_options.starvedGuests; }
    QString seatLogs() const;
    // The room client's own lines of each seat a look found something missing on.
    QString roomLogsOf(const QStringList &missing) const;
    // Pictures of every seat's windows, for a failure's message.
    QString grabAll(const QString &what);
    // What each light guest said of its joins since the class opened: when it first got in, its
    // losses and failed joins with the last reason, for a failure's message.
    QString guestStory();

private:
    bool startGuests(QProcess &proc, const QString &first, int count, bool starved, QString *why);
    bool raiseHands(QStringList *failed);
    bool lowerHands();
    bool react(QString *failed);
    // The last student's reaction is drawn on the teacher's stage now.
    bool reactionShown();
    QStringList teacherList(const std::function<bool(const QStringList &)> &whole);
    bool linksCut(bool cut);
    int roomJoinsSince(qsizetype offset) const;
    // The room's own word on each guest, from its log: the names of those it let go that have not
    // joined since, and whether any it dropped is still neither back nor gone.
    QStringList awayGuests(bool *pending = nullptr) const;
    QStringList expectedNames(int seat) const;

    SeatWorld &m_world;
    Options m_options;
    std::vector<std::unique_ptr<Seat>> m_seats; // the teacher first
    QStringList m_names;                        // every participant's name, seats' first
    QMap<QString, QString> m_guestNames;        // a guest's name by its room identity
    QStringList m_away;                         // as awayGuests() said at the last look
    std::vector<bool> m_handUp;                 // per student
    QProcess m_guests;
    QProcess m_starved;
    struct GuestTally
    {
        qint64 firstJoinMs = -1; // from the guests' start
        int joins = 0;
        int losses = 0;
        int failures = 0;
        QString last; // the last loss's reason or failure's text
    };
    QMap<QString, GuestTally> m_guestTally;
    qint64 m_guestsStartedAt = 0; // ms since the epoch, as the guests' lines count
    bool m_reactionSeen = false; // a reaction floats a few seconds: once seen, it came
    bool m_linksCut = false;
};

} // namespace SeatChurn
