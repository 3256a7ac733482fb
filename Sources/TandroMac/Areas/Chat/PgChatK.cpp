/*
 * Turns chat values into keys, stored text, display text and yes-or-no answers, working from the
 * arguments alone except in clientId, which keeps a counter and reads the clock. Read marks travel
 * as text: parseReads loads them, boundReads trims the hash in place, and formatReads writes a
 * form parseReads can load. The rule parsers drop a malformed piece and keep the rest. dragSlot
 * and reorder share one slot numbering, in which slot n is the gap before visible section n, and
 * reorder refuses the -1 that dragSlot gives for no move.
 */
#include "PgChatK.h"

#include "ShText.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <atomic>

namespace PgChatK {

QString key(int kind, const QString &id)
{
    // The kind is written as digits, so the first colon always ends it and an id with colons of
    // its own cannot collide with another pair.
    return QString::number(kind) + u':' + id;
}

QString firstUrl(const QString &text)
{
    const qsizetype a = text.indexOf(QLatin1String("https://"));
    const qsizetype b = text.indexOf(QLatin1String("http://"));
    // A missing scheme gives -1, so the smaller position counts only when both were found.
    qsizetype start = a < 0 ? b : (b < 0 ? a : std::min(a, b));
    if (start < 0)
        return {};
    static const QString stops = QStringLiteral("<>\"'`");
    qsizetype end = start;
    while (end < text.size() && !text.at(end).isSpace() && !stops.contains(text.at(end)))
        ++end;
    static const QString trailing = QStringLiteral(".,;:!?)]}");
    while (end > start && trailing.contains(text.at(end - 1)))
        --end;
    const QString url = text.mid(start, end - start);
    if (ShText::graphemes(url) > kMaxUrl)
        return {};
    const QString rest = url.mid(url.indexOf(QLatin1String("://")) + 3);
    if (rest.size() < 4 || !rest.contains(u'.'))
        return {};
    return url;
}

QString clientId()
{
    // The counter separates ids made within one millisecond and is atomic so that threads can
    // share it; the random part separates runs, which each start again from 1.
    static std::atomic<quint64> seq{0};
    return QStringLiteral("n-%1-%2-%3")
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(++seq)
        .arg(QRandomGenerator::system()->bounded(1000000));
}

QString percent(const QString &text)
{
    QString out;
    // Walking code points keeps surrogate pairs whole. Letters and digits of any script stay as
    // they are, so "é/" becomes "é%2F".
    for (const char32_t cp : text.toUcs4()) {
        if (QChar::isLetterOrNumber(cp) || QChar::isMark(cp) || cp == U'-' || cp == U'.' || cp == U'_' || cp == U'~') {
            out += QString::fromUcs4(&cp, 1);
            continue;
        }
        // Without the cast to uchar, a byte above 0x7F could turn negative where char is signed
        // and print as a wrong number.
        for (const char byte : QString::fromUcs4(&cp, 1).toUtf8())
            out += u'%' + QString::number(static_cast<uchar>(byte), 16).toUpper().rightJustified(2, u'0');
    }
    return out;
}

QHash<QString, quint64> parseReads(const QString &text)
{
    QHash<QString, quint64> marks;
    for (const QString &piece : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = piece.indexOf(u'=');
        if (eq <= 0)
            continue;
        bool ok = false;
        const QString value = piece.mid(eq + 1);
        const quint64 ticks = value.toULongLong(&ok);
        // toULongLong accepts a leading plus, so that form is refused separately. Zero is not a
        // valid mark, and a repeated key keeps its last valid value.
        if (!ok || ticks == 0 || value.startsWith(u'+'))
            continue;
        marks.insert(piece.left(eq), ticks);
    }
    return marks;
}

QString formatReads(const QHash<QString, quint64> &marks)
{
    QStringList keys = marks.keys();
    // Hash order is not stable, so sorting makes equal marks give equal text.
    std::sort(keys.begin(), keys.end());
    QString out;
    for (const QString &k : std::as_const(keys))
        out += k + u'=' + QString::number(marks.value(k)) + u';';
    return out;
}

void boundReads(QHash<QString, quint64> &marks)
{
    if (marks.size() <= kMaxReadMarks)
        return;
    QList<QPair<quint64, QString>> byAge;
    for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        byAge.append({it.value(), it.key()});
    std::sort(byAge.begin(), byAge.end(), [](const auto &a, const auto &b) {
        // Newest first, with ties settled by key so that the same marks survive each time.
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QHash<QString, quint64> kept;
    for (qsizetype i = 0; i < kMaxReadMarks; ++i)
        kept.insert(byAge.at(i).second, byAge.at(i).first);
    marks = kept;
}

QString badgeText(int total)
{
    if (total <= 0)
        return {};
    return total >= 99 ? QStringLiteral("99+") : QString::number(total);
}

bool composeFits(const QString &current, int replacedLength, const QString &inserted)
{
    // With 1990 characters and 5 replaced, 15 new ones fit and 16 do not. A pure deletion always
    // passes, so a draft already over the limit can still be shortened.
    return current.size() - replacedLength + inserted.size() <= kComposeMax || inserted.isEmpty();
}

bool isGif(const QString &url)
{
    return QUrl(url).path().toLower().endsWith(QLatin1String(".gif"));
}

qreal textSize(qint64 scalePercent)
{
    // 100 gives 14.5, and 50 is raised to 80 and gives 11.6.
    return qreal(std::clamp<qint64>(scalePercent, 80, 200)) / 100.0 * 14.5;
}

QStringList split(const QString &text, QChar separator)
{
    QStringList out;
    for (const QString &piece : text.split(separator)) {
        const QString t = piece.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QHash<QString, int> exceptions(const QString &text)
{
    QHash<QString, int> out;
    for (const QString &piece : split(text, u';')) {
        // The last equals sign divides the piece, so the key may contain others. Only modes 1 and
        // 2 are kept.
        const qsizetype eq = piece.lastIndexOf(u'=');
        if (eq <= 0)
            continue;
        QString value = piece.mid(eq + 1);
        while (!value.isEmpty() && (value.front() == u' ' || value.front() == u'\t'))
            value.remove(0, 1);
        while (!value.isEmpty() && (value.back() == u' ' || value.back() == u'\t'))
            value.chop(1);
        bool ok = false;
        const int mode = value.toInt(&ok);
        if (!ok || (mode != 1 && mode != 2))
            continue;
        out.insert(piece.left(eq), mode);
    }
    return out;
}

bool chatMatch(const QString &text, const QString &authorId, const QStringList &keywords, const QStringList &contacts)
{
    // A known contact matches whatever the text says. Keywords match inside words too: "ann" is
    // found in "Planning".
    if (!authorId.isEmpty() && contacts.contains(authorId))
        return true;
    const QString lowered = text.toLower();
    return std::any_of(keywords.cbegin(), keywords.cend(),
                       [&](const QString &k) { return lowered.contains(k.toLower()); });
}

bool inDndWindow(int from, int to, int minute)
{
    from = std::clamp(from, 0, 47);
    to = std::clamp(to, 0, 47);
    if (from == to)
        return false;
    const int start = from * 30;
    const int end = to * 30;
    // A window whose start is later than its end runs over midnight: 44 to 14 covers minute 1320
    // up to, but not including, 420.
    return from < to ? (start <= minute && minute < end) : (minute >= start || minute < end);
}

QString preview(const QString &text)
{
    QString t = text;
    t.replace(u'\n', u' ').replace(u'\r', u' ');
    return t.size() > 200 ? t.left(200) + QStringLiteral("\u2026") : t;
}

QString shown(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool control =
            (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F || u == 0x061C;
        if (control)
            out += QStringLiteral("[U+") + QString::number(int(u), 16).toUpper().rightJustified(4, u'0') + u']';
        else
            out += c;
    }
    return out;
}

std::optional<QList<int>> reorder(const QList<int> &full, const QList<int> &visible, int dragged, int slot)
{
    const qsizetype from = visible.indexOf(dragged);
    if (dragged < 0 || slot < 0 || from < 0 || slot == from || slot == from + 1)
        return std::nullopt;
    QList<int> moved = visible;
    moved.removeAt(from);
    // Slots are counted before the dragged section is taken out, so a later slot shifts down by
    // one.
    const qsizetype target = from < slot ? slot - 1 : slot;
    moved.insert(std::min(target, moved.size()), dragged);
    QList<int> out = full;
    qsizetype i = 0;
    // Only places held by visible sections are refilled, so hidden ones stay put. Full 1,2,3,4,5
    // with 1,3,5 visible, dragging 1 to slot 2, gives 3,2,1,4,5.
    for (qsizetype at = 0; at < out.size() && i < moved.size(); ++at)
        if (visible.contains(out.at(at)))
            out[at] = moved.at(i++);
    return out;
}

int dragSlot(const QList<int> &visible, const QHash<int, qreal> &headingMids, int dragged, qreal y)
{
    const qsizetype from = visible.indexOf(dragged);
    if (from < 0)
        return -1;
    qsizetype d = 0;
    while (d < visible.size() && !(headingMids.contains(visible.at(d)) && y < headingMids.value(visible.at(d))))
        ++d;
    // The gaps on either side of the dragged section both leave it in place. With middles 10, 50
    // and 90, dragging the first to 40 gives -1 and to 60 gives 2.
    return d == from || d == from + 1 ? -1 : int(d);
}

} // namespace PgChatK
