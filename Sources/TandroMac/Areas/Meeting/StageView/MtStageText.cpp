/*
 * Turns plain values from the views into texts, colours and symbol names. Nothing is kept between
 * calls, so they may come in any order; photoUrl is absoluteUrl with the service's base filled in.
 * The status card methods first pass their number through cardOf, so label, icon, title, body and
 * buttons agree on the card even when the number is out of range.
 */
#include "MtStageText.h"

#include "Api.h"
#include "MeetingIdText.h"
#include "MtStageIcon.h"
#include "MtStatusCard.h"
#include "ShText.h"
#include "TdxRoles.h"

#include <QUrl>

MtStageText::MtStageText(QObject *parent)
    : QObject(parent)
{
}

QString MtStageText::initials(const QString &name)
{
    // Skipping empty parts drops extra spaces and makes sure each word has a first character to
    // read below; a blank name ends as "?".
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    QString out;
    // At most two words count: "ann lee roy" gives "AL". A character stored as a surrogate pair
    // takes two QChars, so both are kept rather than half a pair.
    for (int i = 0; i < std::min<qsizetype>(2, words.size()); ++i)
        out += words[i].left(words[i].at(0).isHighSurrogate() ? 2 : 1).toUpper();
    return out.isEmpty() ? QStringLiteral("?") : out;
}

QString MtStageText::spokenName(const QString &name, bool isScreen, bool micOn, bool hasVideo, bool speaking)
{
    QString out = name;
    // A shared screen skips the mic and camera parts but can still get the speaking one. A camera
    // tile "Ann" with both off reads "Ann, muted, video off".
    if (!isScreen) {
        if (!micOn)
            out += QStringLiteral(", muted");
        if (!hasVideo)
            out += QStringLiteral(", video off");
    }
    if (speaking)
        out += QStringLiteral(", speaking");
    return out;
}

QColor MtStageText::barColor(int index, int quality)
{
    // Bars count from 0, so quality is the number of lit ones: at 2, bars 0 and 1 take the fair
    // colour and bar 2 is faint. At 0 every bar is faint.
    if (index >= quality) {
        QColor faint = TdxRoles::stageSignalUnlit();
        faint.setAlphaF(0.3f);
        return faint;
    }
    if (quality > 2)
        return TdxRoles::stageSignalGood();
    if (quality == 2)
        return TdxRoles::stageSignalFair();
    return TdxRoles::stageSignalPoor();
}

QString MtStageText::absoluteUrl(const QString &url, const QString &base)
{
    if (url.isEmpty())
        return {};
    if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"))) {
        // Strict parsing makes a malformed full address come back empty instead of being passed
        // on.
        const QUrl parsed(url, QUrl::StrictMode);
        return parsed.isValid() ? url : QString();
    }
    const QUrl b(base);
    // A base lacking a scheme or host can't complete a path, so the result is empty rather than
    // half an address.
    if (b.scheme().isEmpty() || b.host().isEmpty())
        return {};
    // The base's own path is not used: "p/a.jpg" and "/p/a.jpg" both resolve to the same place
    // under the host's root.
    return b.scheme() + QStringLiteral("://") + b.host() + (url.startsWith(u'/') ? QString() : QStringLiteral("/")) +
           url;
}

QString MtStageText::photoUrl(const QString &url)
{
    return absoluteUrl(url, Api::base());
}

QString MtStageText::waiterLetter(const QString &name)
{
    return ShText::firstGraphemes(name, 1).toUpper();
}

QString MtStageText::waiterCaption(int waiters)
{
    // One waiter is left out of the count: 3 waiters give "and 2 more are waiting", while 1 or
    // fewer gives the single-waiter text.
    const int more = waiters - 1;
    if (more <= 0)
        return QStringLiteral("has entered the waiting room");
    return QStringLiteral("and ") + QString::number(more) + QStringLiteral(" more are waiting");
}

QString MtStageText::noticeSymbol(int kind)
{
    // Kinds other than 0 and 2 fall back to the info mark. noticeFill sets only kind 2 apart, so
    // the checkmark shares the info colour.
    return kind == 0 ? QStringLiteral("checkmark") : kind == 2 ? QStringLiteral("exclamationmark")
                                                               : QStringLiteral("info");
}

QColor MtStageText::noticeFill(int kind)
{
    return kind == 2 ? TdxRoles::stageNoticeDanger() : TdxRoles::stageNoticeInfo();
}

namespace {

MtStatusCard cardOf(int card)
{
    // The range is checked before the cast because views pass a bare int. YouLeft is the upper
    // bound, so a card numbered above it would show as ConnectionLost until this line changes.
    return card >= 0 && card <= int(MtStatusCard::YouLeft) ? MtStatusCard(card) : MtStatusCard::ConnectionLost;
}

} // namespace

QString MtStageText::statusLabel(int card)
{
    // There is no default case, so a compiler can warn when a new card has no text here.
    switch (cardOf(card)) {
    case MtStatusCard::ConnectionLost:
        return QStringLiteral("CONNECTION LOST");
    case MtStatusCard::MeetingEnded:
        return QStringLiteral("MEETING ENDED");
    case MtStatusCard::Removed:
        return QStringLiteral("REMOVED");
    case MtStatusCard::AnotherDevice:
        return QStringLiteral("ANOTHER DEVICE");
    case MtStatusCard::SomeoneSharing:
        return QStringLiteral("SCREEN SHARE");
    case MtStatusCard::YouLeft:
        return QStringLiteral("YOU LEFT");
    }
    return {};
}

QString MtStageText::statusIcon(int card)
{
    switch (cardOf(card)) {
    case MtStatusCard::ConnectionLost:
        return QStringLiteral("wifi");
    case MtStatusCard::MeetingEnded:
        return QStringLiteral("heart.fill");
    case MtStatusCard::Removed:
        return QStringLiteral("person");
    case MtStatusCard::AnotherDevice:
        return QStringLiteral("laptopcomputer.and.iphone");
    case MtStatusCard::SomeoneSharing:
        return QStringLiteral("display");
    case MtStatusCard::YouLeft:
        return QStringLiteral("hand.thumbsup");
    }
    return {};
}

QString MtStageText::statusTitle(int card)
{
    switch (cardOf(card)) {
    case MtStatusCard::ConnectionLost:
        return QStringLiteral("We lost the connection");
    case MtStatusCard::MeetingEnded:
        return QStringLiteral("See you next time!");
    case MtStatusCard::Removed:
        return QStringLiteral("You were removed from the meeting");
    case MtStatusCard::AnotherDevice:
        return QStringLiteral("You joined from somewhere else");
    case MtStatusCard::SomeoneSharing:
        return QStringLiteral("Someone else is sharing");
    case MtStatusCard::YouLeft:
        return QStringLiteral("You have left the meeting");
    }
    return {};
}

QString MtStageText::statusBody(int card, bool signedIn)
{
    switch (cardOf(card)) {
    case MtStatusCard::ConnectionLost:
        return QStringLiteral("Check your internet connection, then join again.");
    case MtStatusCard::MeetingEnded:
        return QStringLiteral("The host has ended this meeting. Thank you for joining. Take care.");
    case MtStatusCard::Removed:
        return QStringLiteral("The host removed you from this meeting.");
    case MtStatusCard::AnotherDevice:
        return QStringLiteral("You joined this meeting from another device, so this one was disconnected.");
    case MtStatusCard::SomeoneSharing:
        return QStringLiteral("The host isn't allowing more than one person to share at the same time.");
    case MtStatusCard::YouLeft:
        // The guest's text goes with the "Sign in" label that statusButton gives for the same
        // card.
        return signedIn ? QStringLiteral("Thank you for joining.")
                        : QStringLiteral("Sign in to keep chatting with the people you met and to see your meetings.");
    }
    return {};
}

QString MtStageText::statusButton(int card, bool signedIn, int secondsLeft)
{
    switch (cardOf(card)) {
    case MtStatusCard::MeetingEnded:
        // Held at 1 or more, so the button never reads "OK (0)"; the line from statusCountdown
        // does go down to 0.
        return QStringLiteral("OK (") + QString::number(std::max(1, secondsLeft)) + u')';
    case MtStatusCard::SomeoneSharing:
        return QStringLiteral("OK");
    case MtStatusCard::YouLeft:
        return signedIn ? QStringLiteral("Go home") : QStringLiteral("Sign in");
    default:
        return QStringLiteral("Go home");
    }
}

QString MtStageText::statusCountdown(int card, int secondsLeft)
{
    if (cardOf(card) != MtStatusCard::YouLeft)
        return {};
    return QStringLiteral("This message will close in ") + QString::number(std::max(0, secondsLeft)) + u's';
}

bool MtStageText::statusSecondary(int card, bool signedIn)
{
    // The same case in which statusButton reads "Sign in"; change the two conditions together.
    return cardOf(card) == MtStatusCard::YouLeft && !signedIn;
}

QString MtStageText::securityTitle(bool verified)
{
    // Title and subtitle must be given the same flag, or one would claim end-to-end encryption and
    // the other not.
    return verified ? QStringLiteral("End-to-end encryption is on") : QStringLiteral("Encryption is on");
}

QString MtStageText::securitySubtitle(bool verified)
{
    return verified ? QStringLiteral("Only people in this meeting can see and hear it.")
                    : QStringLiteral("Your meeting is encrypted between your device and Tandro.");
}

QString MtStageText::passcodeValue(const QString &roomPass)
{
    // The passcode itself is never returned. An empty one means only that this device lacks it,
    // not that the meeting has none.
    return roomPass.isEmpty() ? QStringLiteral("Not known on this device") : QStringLiteral("Required");
}

bool MtStageText::codeShown(bool wanted, bool running, int lock, const QString &code)
{
    // All the conditions must hold: a lock value other than 1 or 2 hides the code even when there
    // is one.
    return wanted && running && (lock == 1 || lock == 2) && !code.isEmpty();
}

QString MtStageText::toggleReason(const QString &reason)
{
    return reason.isEmpty() ? QStringLiteral("Managed by your organization") : reason;
}

QString MtStageText::detailsText(const QString &text)
{
    // The fallback speaks of standard encryption only, so a missing text never promises
    // end-to-end.
    return text.isEmpty()
               ? QStringLiteral("Standard encryption. Your meeting is encrypted between your device and Tandro.")
               : text;
}

QString MtStageText::meetingId(const QString &id)
{
    return MeetingIdText::grouped(id);
}

QString MtStageText::hostValue(bool isHost, const QString &selfName)
{
    return isHost ? selfName : QStringLiteral("\u2014");
}

bool MtStageText::ownIcon(const QString &name)
{
    return MtStageIcon::known(name);
}
