#pragma once
// The live board's messages between seats: one struct per kind, written and read only here.
// Every message is a JSON object {"t":"wb","k":kind,"id":board,...}; a reader that meets a kind
// it does not know ignores it, so new kinds never break older seats.

#include "PgWbDoc.h"
#include "PgWbOp.h"

#include <QString>

#include <optional>
#include <variant>

namespace PgWbWire {

// A long message goes out in parts of at most this many bytes, at most this many parts.
inline constexpr qsizetype kChunk = 20480;
inline constexpr int kMaxParts = 400;

// The sender's operations are numbered per run of the app; -1 when a message carries none.
struct Numbered
{
    QString run;
    qint64 seq = -1;
};

// The host's whole board, to a new viewer or after a gap.
struct Open
{
    QString id;
    QString title;
    QString host;
    QString name;
    bool edit = true;
    PgWbDoc doc;
    // The board holds every operation the host sent up to here.
    Numbered sent;
};

// A viewer asks for the host's board; an empty id asks whoever shares one.
struct Ask
{
    QString id;
};

// One operation on the board.
struct Op
{
    QString id;
    // Nothing for a kind of operation this build does not know: it still counts in the numbers.
    std::optional<PgWbOp::Op> op;
    Numbered sent;
};

// The host's choice whether the others may draw.
struct Perm
{
    QString id;
    bool edit = true;
};

// The host's heartbeat, with the number of its last operation.
struct Beat
{
    QString id;
    bool edit = true;
    Numbered sent;
};

struct Close
{
    QString id;
};

// The n-th of `of` slices of a long message's UTF-8 text.
struct Part
{
    QString id;
    quint64 seq = 0;
    int of = 0;
    int n = 0;
    QString d;
};

using Message = std::variant<Open, Ask, Op, Perm, Beat, Close, Part>;

QString encode(const Message &m);
// Nothing when the text is no whiteboard message, or one whose fields do not hold; `isBoard`
// tells whether it was a whiteboard message at all.
std::optional<Message> decode(const QString &text, bool *isBoard = nullptr);
// The meeting's name of the message's kind: "wb:" and its "k".
QString kindOf(const Message &m);

} // namespace PgWbWire
