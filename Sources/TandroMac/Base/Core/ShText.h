#pragma once
// Small texts the pages and the meeting make alike: a person's initials, a text counted and cut
// in whole user-perceived characters.

#include "TdxShownText.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace ShText {

// The upper-cased first characters of the first two space-separated words; "?" when none.
inline QString initials(const QString &name)
{
    QString out;
    bool wordStart = true;
    for (const QChar c : name) {
        if (c == u' ') {
            wordStart = true;
            continue;
        }
        if (wordStart && out.size() <= 1) {
            out.append(c.toUpper());
            wordStart = false;
        }
    }
    return out.isEmpty() ? QStringLiteral("?") : out;
}

// The first `count` characters as a reader counts them; the whole text when it has no more.
inline QString firstGraphemes(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype at = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        at = next;
        ++seen;
    }
    return text.left(at);
}

// The longest run of whole characters from the start that has at most `limit` UTF-16 units.
inline QString prefixWithin(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype keep = 0;
    for (qsizetype at = finder.toNextBoundary(); at != -1 && at <= limit; at = finder.toNextBoundary())
        keep = at;
    return text.left(keep);
}

// Whether the text draws nothing (blanks, zero-width or filler characters only): the service
// takes such a name, topic or title for none.
inline bool drawsNothing(const QString &text)
{
    return tdx::shown::visible(text.toStdU16String()).empty();
}

// How many characters a reader counts in the text.
inline qsizetype graphemes(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// The text, with whole characters taken from its end until its UTF-8 form holds `maxBytes` at most.
inline QString fitUtf8(QString text, qsizetype maxBytes)
{
    if (text.toUtf8().size() <= maxBytes)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    while (text.toUtf8().size() > maxBytes) {
        const qsizetype at = finder.toPreviousBoundary();
        if (at < 0)
            return {};
        text.truncate(at);
    }
    return text;
}

} // namespace ShText
