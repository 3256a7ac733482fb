#pragma once
// What a canvas keeps between frames so that drawing an element again costs only the drawing:
// its sticky-note lines and its text laid out and its pen stroke built as curves. Shaping text and building
// curves are the dearest parts of a frame, and an element rarely changes. Entries are found by
// element id and checked against the element, so an edited element is laid out again. Not shared
// between threads.

#include "PgWbDoc.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QStaticText>
#include <QString>

class PgWbFrameCache
{
public:
    struct Lines
    {
        QList<QStaticText> lines;
        double lineHeight = 0;
    };
    const Lines &sticky(const QString &id, const QString &text, const QFont &font, double w, double h);
    // A text element's text laid out once, wrapped at `w` (none when 0), as drawn from its
    // top-left corner.
    const QStaticText &text(const QString &id, const QString &text, const QFont &font, double w);
    // The smoothed stroke through the points (PgWbRender::strokePath).
    const QPainterPath &stroke(const QString &id, const QList<PgWbPt> &pts);

private:
    struct Note
    {
        QString text;
        int pixels = 0;
        double w = 0;
        double h = 0;
        Lines laid;
    };
    struct Text
    {
        QString text;
        int pixels = 0;
        double w = 0;
        QStaticText laid;
    };
    struct Stroke
    {
        // Shares the element's list, so an unchanged stroke compares equal by pointer.
        QList<PgWbPt> pts;
        QPainterPath path;
    };
    QHash<QString, Note> m_notes;
    QHash<QString, Text> m_texts;
    qsizetype m_textChars = 0;
    QHash<QString, Stroke> m_strokes;
    qsizetype m_strokePoints = 0;
};
