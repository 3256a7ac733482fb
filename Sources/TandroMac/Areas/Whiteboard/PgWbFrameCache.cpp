/*
 * Looks up a laid-out note, text or stroke by element id, returns it if the inputs still match and
 * otherwise rebuilds that entry in place. When a new id would pass a limit, that kind's whole
 * table is emptied instead of dropping single entries. The returned references point into the hash
 * tables, so a caller should be done with one before asking for the next of the same kind.
 */
#include "PgWbFrameCache.h"

#include "PgWbRender.h"

#include <QFontMetricsF>

namespace {

// Bounds for boards far larger than a screen: past them the cache starts again.
constexpr qsizetype kMostNotes = 20000;
constexpr qsizetype kMostStrokePoints = 500000;
constexpr qsizetype kMostTextChars = 4000000;

} // namespace

const PgWbFrameCache::Lines &PgWbFrameCache::sticky(const QString &id, const QString &text, const QFont &font, double w,
                                                    double h)
{
    auto hit = m_notes.find(id);
    // Of the font only the pixel size is compared, so a change of family or weight alone does not
    // lay the note out again.
    if (hit != m_notes.end() && hit->text == text && hit->pixels == font.pixelSize() && hit->w == w && hit->h == h)
        return hit->laid;
    if (hit == m_notes.end()) {
        if (m_notes.size() >= kMostNotes)
            m_notes.clear();
        hit = m_notes.insert(id, {});
    }
    Note &note = *hit;
    note.text = text;
    note.pixels = font.pixelSize();
    note.w = w;
    note.h = h;
    note.laid = {};
    note.laid.lineHeight = QFontMetricsF(font).height();
    for (const QString &line : PgWbRender::stickyLines(text, font, w, h)) {
        QStaticText st(line);
        st.setTextFormat(Qt::PlainText);
        // Does the layout now, for an untransformed painter, so that it need not be done at the
        // first drawing.
        st.prepare(QTransform(), font);
        note.laid.lines << st;
    }
    return note.laid;
}

const QStaticText &PgWbFrameCache::text(const QString &id, const QString &text, const QFont &font, double w)
{
    auto hit = m_texts.find(id);
    if (hit != m_texts.end() && hit->text == text && hit->pixels == font.pixelSize() && hit->w == w)
        return hit->laid;
    if (hit == m_texts.end()) {
        // Only a new id is checked against the limit; an edit just moves the running total.
        if (m_textChars + text.size() > kMostTextChars) {
            m_texts.clear();
            m_textChars = 0;
        }
        hit = m_texts.insert(id, {});
    }
    // Must run before the old text is overwritten. An edit from 10 to 14 characters adds 4, and a
    // new entry, whose text is still empty, adds its full length.
    m_textChars += text.size() - hit->text.size();
    hit->text = text;
    hit->pixels = font.pixelSize();
    hit->w = w;
    hit->laid = QStaticText(text);
    hit->laid.setTextFormat(Qt::PlainText);
    // QStaticText takes a negative width as no wrapping.
    hit->laid.setTextWidth(w > 0 ? w : -1);
    hit->laid.prepare(QTransform(), font);
    return hit->laid;
}

const QPainterPath &PgWbFrameCache::stroke(const QString &id, const QList<PgWbPt> &pts)
{
    auto hit = m_strokes.find(id);
    if (hit != m_strokes.end() && hit->pts == pts)
        return hit->path;
    if (hit == m_strokes.end()) {
        if (m_strokePoints + pts.size() > kMostStrokePoints) {
            m_strokes.clear();
            m_strokePoints = 0;
        }
        hit = m_strokes.insert(id, {});
    }
    // Counts the difference to the old points, as for text, so it has to come before they are
    // replaced.
    m_strokePoints += pts.size() - hit->pts.size();
    hit->pts = pts;
    hit->path = PgWbRender::strokePath(pts);
    return hit->path;
}
