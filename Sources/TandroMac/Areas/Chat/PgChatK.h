#pragma once
// The chat page's stateless rules: keys, the first web address of a text, client message ids,
// the stored read marks, the rail badge and the notification rules' pure parts.

#include "PgChatRecords.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace PgChatK {

inline constexpr int kMaxReadMarks = 400;
inline constexpr qsizetype kMaxUrl = 2048;
inline constexpr qsizetype kComposeMax = 2000;

QString key(int kind, const QString &id);
QString firstUrl(const QString &text);
// "n-<ms>-<seq>-<random>": a new id for each message the user writes; a retry reuses it.
QString clientId();
QString percent(const QString &text);

// chat.readMarks: "key=ticks;" in key order; reading skips bad pieces.
QHash<QString, quint64> parseReads(const QString &text);
QString formatReads(const QHash<QString, quint64> &marks);
// Keeps the newest marks when there are too many.
void boundReads(QHash<QString, quint64> &marks);
QString badgeText(int total);
// Drafts the composer may hold: a change is refused whole past the limit.
bool composeFits(const QString &current, int replacedLength, const QString &inserted);

// A picture to show animated: its path ends in ".gif", any case.
bool isGif(const QString &url);
// The message text's size for the accessibility scale in percent (80 to 200).
qreal textSize(qint64 scalePercent);

// Notification rules.
QStringList split(const QString &text, QChar separator);
QHash<QString, int> exceptions(const QString &text);
bool chatMatch(const QString &text, const QString &authorId, const QStringList &keywords, const QStringList &contacts);
// The do-not-disturb window in half-hour slots [from, to) at minute-of-day `minute`.
bool inDndWindow(int from, int to, int minute);
QString preview(const QString &text);
// Direction controls written out ("[U+202E]"), so a name or message cannot reorder what is
// shown around it.
QString shown(const QString &text);
// The saved section order after dropping `dragged` at `slot` of the visible sections; nothing
// when the drop moves nothing.
std::optional<QList<int>> reorder(const QList<int> &full, const QList<int> &visible, int dragged, int slot);
// Where a section heading dragged to `y` would go among the visible sections: before the first
// heading whose middle lies below `y` (headings never laid out are passed over), else at the
// end; -1 when that leaves the section where it is.
int dragSlot(const QList<int> &visible, const QHash<int, qreal> &headingMids, int dragged, qreal y);

} // namespace PgChatK
