#pragma once
// The canvas's elements kept as a picture between frames. A pan by whole device pixels moves the
// picture and draws only the strips it uncovers; a change of the board, zoom, look, size or of
// what is hidden draws it all again. The background, grid, draft and selection are drawn fresh
// each frame. Main thread only.

#include "PgWbRender.h"

#include <QImage>

class PgWbLayer
{
public:
    // Paints the whole frame; returns how many elements were drawn into the picture this time.
    int paint(QPainter &p, const PgWbRender::Frame &f);
    // Whether the last frame reused the picture (moved or as it was).
    bool reused() const { return m_reused; }
    void clear();

private:
    bool sameContent(const PgWbRender::Frame &f, qreal dpr) const;
    int redraw(const PgWbRender::Frame &f, QRect strip);
    void scroll(QPoint by);

    QImage m_image;
    PgWbFrameCache m_kept;
    // Shares the board's element list: a write to the board detaches it, so pointer equality
    // says nothing changed since the picture was drawn.
    QList<PgWbElement> m_elements;
    PgWbRender::Order m_order;
    const PgWbDoc *m_doc = nullptr;
    double m_zoom = 0;
    bool m_dark = false;
    QString m_hidden;
    QString m_draft;
    QSize m_size;
    qreal m_dpr = 1;
    // The picture's top-left corner in device pixels of the zoomed board.
    QPoint m_origin;
    bool m_reused = false;
};
