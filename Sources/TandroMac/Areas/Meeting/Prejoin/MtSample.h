#pragma once
// The sample meeting of screenshot mode: its meeting, its people and its chat, fixed so that
// every screenshot shows the same plausible content.

#include <QString>

#include <array>

namespace MtSample {

inline const QString kCode = QStringLiteral("3729900572");
inline const QString kTitle = QStringLiteral("Weekly team meeting");
inline const QString kMeta = QStringLiteral("Meeting ID 372 990 0572");
// The same person as screenshot mode's signed-in sample user, so the own tile and the chat's
// own lines name one person.
inline const QString kHostName = QStringLiteral("Maya Lindqvist");
inline const QString kHostIdentity = QStringLiteral("host-sample");
// The room's clock stands at 12:34.
inline constexpr int kClockSeconds = 754;

struct Guest
{
    QString first;
    QString last;
    bool micOn;
    bool speaking;
    QString identity() const { return QStringLiteral("guest-") + first.toLower(); }
    QString fullName() const { return first + u' ' + last; }
};

inline const std::array<Guest, 5> &guests()
{
    static const std::array<Guest, 5> list{{
        {QStringLiteral("Tomas"), QStringLiteral("Reyes"), true, true},
        {QStringLiteral("Priya"), QStringLiteral("Natarajan"), false, false},
        {QStringLiteral("Jonas"), QStringLiteral("Becker"), true, false},
        {QStringLiteral("Amara"), QStringLiteral("Osei"), false, false},
        {QStringLiteral("Lucia"), QStringLiteral("Ferrer"), true, false},
    }};
    return list;
}

struct ChatLine
{
    int guest; // 0 to 4, or -1 for the local user ("You")
    QString text;
};

// Message n (1 to 4) was sent (5 - n) x 45 s before the sample was built.
inline const std::array<ChatLine, 4> &chat()
{
    static const std::array<ChatLine, 4> lines{{
        {0, QStringLiteral("Good morning everyone. Can you all hear me?")},
        {-1, QStringLiteral("Yes, loud and clear.")},
        {1, QStringLiteral("I will share the notes after the meeting.")},
        {4, QStringLiteral("Thank you. See you all next week.")},
    }};
    return lines;
}

} // namespace MtSample
