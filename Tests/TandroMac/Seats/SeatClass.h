#pragma once
// The steps of holding the demo academy's class that every two-seat test takes: signing in,
// getting past the pre-join card, the teacher starting the class from the Meetings page, and a
// student following the class's link and being let in from the waiting room.

#include <QJsonObject>
#include <QString>

#include <memory>

class Seat;
class SeatWorld;

namespace SeatClass {

inline constexpr auto kClassId = "2650813947"; // "Year 9 Physics: Lab safety", scheduled for today
inline constexpr auto kWaitForHost = "Waiting for the host to start this meeting.";
inline constexpr auto kTeacherEmail = "teacher@northfield.test";
inline constexpr auto kTeacherPassword = "teacher-demo-2026";
inline constexpr auto kTeacherName = "Daniel Okafor";
inline constexpr auto kOwnerEmail = "owner@northfield.test";
inline constexpr auto kOwnerPassword = "owner-demo-2026";
inline constexpr auto kOwnerName = "Alex Morgan";
inline constexpr auto kStudentEmail = "student@northfield.test";
inline constexpr auto kStudentPassword = "student-demo-2026";
inline constexpr auto kStudentName = "Sam Rivera";
// A teacher whose web settings keep virtual backgrounds out of her meetings, and her class.
inline constexpr auto kMathsEmail = "mei.lin@northfield.test";
inline constexpr auto kMathsPassword = "teacher-demo-2026";
inline constexpr auto kMathsClassId = "9164027385"; // "Year 11 Mathematics: Vectors"

// Signs in from the landing page as a person does.
bool signIn(Seat &seat, const QString &email, const QString &password);
// Avatar ▸ Switch account ▸ Add account, and the account signed in on the sign-in page that
// opens: the seat keeps the account it had as well, and ends signed in to the new one.
bool addAccount(Seat &seat, const QString &email, const QString &password);
// Avatar ▸ Switch account ▸ the saved account of that address.
bool switchAccount(Seat &seat, const QString &email);
// Starts the seat's app and signs the demo class's teacher in.
bool startAsTeacher(Seat &seat, const SeatWorld &world);
// Past the pre-join card, when one is shown.
bool passPrejoin(Seat &seat);
// Past the pre-join card into the meeting window.
bool enterRoom(Seat &seat);
// Starts the class (or another of the signed-in host's meetings) from the Meetings page.
bool startClass(Seat &teacher, const QString &id = QString::fromLatin1(kClassId));
// Starts the app with the class's link and joins as `name`, signed out, up to the waiting room
// or the meeting.
bool joinByLink(Seat &student, const SeatWorld &world, const QString &name,
                const QString &id = QString::fromLatin1(kClassId));
// Lets the one waiting participant in from the teacher's participants list; once they are in,
// the list stays open. On failure `why` says what went wrong.
bool admitTheWaiting(Seat &teacher, Seat &student, QString *why);
// A guest who asks to join the class through the service as a browser does (no desktop app),
// let in by the teacher from the participants list: the room's grant ("url", "token"), empty
// when it did not come.
QJsonObject admitGuest(Seat &teacher, const SeatWorld &world, const QString &name, const QString &device);
// The whole start of a class: the signed-in teacher starts it, the student follows its link as
// `name` and is let in. Both seats are started here; on failure `why` says what went wrong.
bool openClass(Seat &teacher, Seat &student, const SeatWorld &world, const QString &name, QString *why);
// New "teacher" and "student" seats, and the class opened with them, the student as Sam Student.
bool openNewClass(std::unique_ptr<Seat> &teacher, std::unique_ptr<Seat> &student, const SeatWorld &world,
                  QString *why);

} // namespace SeatClass
