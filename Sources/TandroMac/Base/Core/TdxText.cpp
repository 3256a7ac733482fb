/*
 * Walks the grapheme boundaries and keeps the last one within the limit; a first cluster longer
 * than the limit gives an empty text.
 */
#include "TdxText.h"

#include <QTextBoundaryFinder>

namespace TdxText {

QString prefixWithin(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype keep = 0;
    for (qsizetype at = finder.toNextBoundary(); at != -1 && at <= limit; at = finder.toNextBoundary())
        keep = at;
    return text.left(keep);
}

} // namespace TdxText
