#pragma once
// The grammar of the app's "tandro:" links: finds a link among the command-line arguments,
// parses it into meeting ID, passcode, name and source tag, or says why it was rejected.
// Pure functions; nothing here touches settings, files or the network.

#include "MeetingId.h"

#include <QString>
#include <QStringList>

#include <optional>

class ShDeepLink
{
public:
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

    // What goes into the Join window's field: the bare ID, or a web join link with the passcode.
    QString joinFieldText() const;
    // The log's view of the link; never contains the passcode or the name.
    QString describe() const;

    // The web app's join address host, e.g. "https://web.tandro.app".
    static QString webBase();

    bool operator==(const ShDeepLink &) const = default;
};

struct ShDeepLink::Parsed
{
    std::optional<ShDeepLink> link;
    QString why; // empty on success
};
