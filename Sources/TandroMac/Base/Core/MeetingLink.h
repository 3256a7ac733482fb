#pragma once
// The one reader of join links and typed meeting IDs: the app's "tandro:" links as the command
// line or the desktop hands them over (meeting ID, passcode, name and source tag, or why one was
// refused), and what the join field is given (an ID, a web join link with its passcode, or a
// "tandro:" link). Pure functions; nothing here touches settings, files or the network.

#include "MeetingId.h"

#include <QString>
#include <QStringList>

#include <optional>

struct MeetingLink
{
    struct Parsed;

    MeetingId id; // always valid
    QString pwd;  // as decoded, token characters only; may be empty
    QString name; // cleaned display name; may be empty
    QString src;  // short source tag; empty when absent or invalid

    static Parsed parse(const QString &raw);
    // The first argument after the program path that starts with the scheme (after leading
    // blanks and quotes), unchanged but cut to the whole characters that fit in 2064 UTF-16
    // units (a letter with any number of marks is one character: counting characters alone
    // would bound nothing).
    static std::optional<QString> findInArgs(const QStringList &args);
    static QString cleanName(const QString &raw);

    // The log's view of the link; never contains the passcode or the name.
    QString describe() const;

    bool operator==(const MeetingLink &) const = default;
};

struct MeetingLink::Parsed
{
    std::optional<MeetingLink> link;
    QString why; // empty on success
};

// What the join field was given: the meeting's ID (invalid when there is none) and a passcode.
struct JoinInput
{
    MeetingId id;
    QString pc;

    // A typed ID (separators ignored), a "tandro:" link, or a link holding "/j/<id>" with "pc="
    // or "pwd=".
    static JoinInput read(const QString &text);

    bool ok() const { return id.isValid(); }

    bool operator==(const JoinInput &) const = default;
};
