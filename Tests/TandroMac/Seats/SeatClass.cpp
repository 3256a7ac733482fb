/*
 * Takes seats through holding a class by clicking named items of the app and waiting for the item
 * that shows the next stage. Steps are chained, so the first failure ends the chain and comes back
 * as false; functions given a `why` put the seat's error into it. openClass() joins most of them:
 * the teacher starts, signs in and opens the class, and only then is the student sent through the
 * link and admitted. admitGuest() differs in that its guest has no seat and speaks to the service
 * over HTTP, while the teacher's seat lets it in.
 */
#include "SeatClass.h"

#include "Seat.h"
#include "SeatApi.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QDebug>
#include <QJsonDocument>
#include <QUrl>

namespace SeatClass {

namespace {

// From the sign-in page's e-mail field to Home.
bool signInOnPage(Seat &seat, const QString &email, const QString &password)
{
    // typeText() names no item, so each field is clicked first to take the typing. Reaching
    // tileJoin is what counts as being signed in.
    return seat.click(QStringLiteral("signInEmail"), 30000) && seat.typeText(email) &&
           seat.click(QStringLiteral("signInNext")) && seat.click(QStringLiteral("signInPassword")) &&
           seat.typeText(password) && seat.click(QStringLiteral("signInGo")) &&
           seat.waitReachable(QStringLiteral("tileJoin"), 20000);
}

} // namespace

bool signIn(Seat &seat, const QString &email, const QString &password)
{
    return seat.click(QStringLiteral("landingSignIn"), 30000) && signInOnPage(seat, email, password);
}

bool addAccount(Seat &seat, const QString &email, const QString &password)
{
    return seat.click(QStringLiteral("avatar")) && seat.click(QStringLiteral("switchRow")) &&
           seat.click(QStringLiteral("addAccount")) && signInOnPage(seat, email, password);
}

bool switchAccount(Seat &seat, const QString &email)
{
    // True means the row was clicked; the switch itself is not waited for. The row's name ends in
    // the address, so `email` must be spelled as the app lists it.
    return seat.click(QStringLiteral("avatar")) && seat.click(QStringLiteral("switchRow")) &&
           seat.click(QStringLiteral("accountPick:") + email);
}

bool startAsTeacher(Seat &seat, const SeatWorld &world)
{
    return seat.start(world) &&
           signIn(seat, QString::fromLatin1(kTeacherEmail), QString::fromLatin1(kTeacherPassword));
}

bool passPrejoin(Seat &seat)
{
    // No card within 8 seconds counts as passed. The button is looked for inside prejoinCard
    // because the Join window has a joinButton too.
    return !seat.waitShown(QStringLiteral("prejoinCard"), 8000) ||
           seat.click(QStringLiteral("joinButton"), 15000, QStringLiteral("prejoinCard"));
}

bool enterRoom(Seat &seat)
{
    return passPrejoin(seat) && seat.waitReachable(QStringLiteral("tool:audio"), 30000);
}

bool startClass(Seat &teacher, const QString &id)
{
    return teacher.click(QStringLiteral("railItem-1")) && teacher.click(QStringLiteral("mtgOpen:") + id) &&
           teacher.click(QStringLiteral("mtgStart:") + id) && enterRoom(teacher);
}

bool joinByLink(Seat &student, const SeatWorld &world, const QString &name, const QString &id)
{
    // Encoding keeps a space or an ampersand in the name from breaking the query: "Sam Student"
    // becomes "Sam%20Student". Both places are filled by one arg() call, which does not scan
    // inserted text, so that %20 is not taken for a place marker.
    const QString link = QStringLiteral("tandro://join?id=%1&name=%2")
                             .arg(id, QString::fromLatin1(QUrl::toPercentEncoding(name)));
    // Signed out, the link fills in the Join window; the student joins from there.
    return student.start(world, {link}) &&
           student.click(QStringLiteral("joinButton"), 30000, QStringLiteral("joinDialog")) && passPrejoin(student);
}

bool admitTheWaiting(Seat &teacher, Seat &student, QString *why)
{
    if (!teacher.click(QStringLiteral("tool:participants"))) {
        *why = teacher.error();
        return false;
    }
    QStringList waiting;
    // Each poll assigns `waiting` afresh, so the rows of the last look are still there for the
    // checks below.
    if (!TestEnv::waitFor([&] { return !(waiting = teacher.names(QStringLiteral("waiter:"))).isEmpty(); }, 20000)) {
        *why = QStringLiteral("the teacher's list shows nobody waiting") + teacher.grab(QStringLiteral("waiting"));
        return false;
    }
    // With two rows the first might be someone other than `student`, and the wait at the end would
    // then be for a seat nobody let in.
    if (waiting.size() != 1) {
        *why = QStringLiteral("the teacher's list shows %1 waiting, not one").arg(waiting.size());
        return false;
    }
    if (!teacher.click(QStringLiteral("admit"), 15000, waiting.first())) {
        *why = teacher.error();
        return false;
    }
    // The teacher's click alone proves nothing about the student, so success is read on the
    // student's own seat.
    if (!student.waitReachable(QStringLiteral("tool:audio"), 30000)) {
        *why = student.error();
        return false;
    }
    return true;
}

bool openClass(Seat &teacher, Seat &student, const SeatWorld &world, const QString &name, QString *why)
{
    if (!teacher.start(world) ||
        !signIn(teacher, QString::fromLatin1(kTeacherEmail), QString::fromLatin1(kTeacherPassword)) ||
        !startClass(teacher)) {
        *why = teacher.name() + QStringLiteral(": ") + teacher.error();
        return false;
    }
    if (!joinByLink(student, world, name)) {
        *why = student.name() + QStringLiteral(": ") + student.error();
        return false;
    }
    return admitTheWaiting(teacher, student, why);
}

bool openNewClass(std::unique_ptr<Seat> &teacher, std::unique_ptr<Seat> &student, const SeatWorld &world,
                  QString *why)
{
    // The caller owns both seats even when opening the class fails, so their state can still be
    // looked at afterwards.
    teacher = std::make_unique<Seat>(QStringLiteral("teacher"));
    student = std::make_unique<Seat>(QStringLiteral("student"));
    return openClass(*teacher, *student, world, QStringLiteral("Sam Student"), why);
}

QJsonObject admitGuest(Seat &teacher, const SeatWorld &world, const QString &name, const QString &device)
{
    SeatApi guestApi(world.apiBase());
    const QString meeting = QStringLiteral("/meetings/") + QString::fromLatin1(kClassId);
    const auto [joined, waiting] =
        guestApi.call("POST", meeting + QStringLiteral("/join"), {{"name", name}, {"deviceId", device}});
    const QString waitId = waiting.value(QStringLiteral("waitId")).toString();
    // The wait id is what the guest later asks for its grant with, so an answer of 200 without one
    // is a failure as well.
    if (joined != 200 || waitId.isEmpty()) {
        qWarning().noquote() << "the join answered" << joined << QJsonDocument(waiting).toJson();
        return {};
    }
    QString waiter;
    if (!TestEnv::waitFor(
            [&] {
                const QStringList rows = teacher.names(QStringLiteral("waiter:"));
                // The first row is taken without comparing its name, so nobody else should be
                // waiting when this is called.
                waiter = rows.isEmpty() ? QString() : rows.first();
                return !waiter.isEmpty();
            },
            30000) ||
        !teacher.click(QStringLiteral("admit"), 15000, waiter)) {
        qWarning().noquote() << "nobody to admit:" << teacher.error() << teacher.grab(QStringLiteral("no-waiter"));
        return {};
    }
    QJsonObject grant;
    // The result of the wait is not needed: on a timeout `grant` is still empty, which is what the
    // caller checks. An answer without a token means asking again.
    TestEnv::waitFor(
        [&] {
            const auto [status, answer] = guestApi.call("GET", meeting + QStringLiteral("/wait/") + waitId);
            if (status == 200 && !answer.value(QStringLiteral("token")).toString().isEmpty())
                grant = answer;
            return !grant.isEmpty();
        },
        30000);
    return grant;
}

} // namespace SeatClass
