/*
 * Repaints its layer whenever the annotator it shows emits changed(), and at each paint asks for
 * the marks that are recent at that moment.
 */
#include "ScViewerMarksView.h"

#include <QPainter>

ScViewerMarksView::ScViewerMarksView(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void ScViewerMarksView::setMarks(ScViewerAnnotate *marks)
{
    if (m_marks == marks)
        return;
    // Otherwise the former annotator's changes would still repaint this layer.
    disconnect(m_connection);
    m_marks = marks;
    if (marks)
        m_connection = connect(marks, &ScViewerAnnotate::changed, this, [this] { update(); });
    update();
    emit marksChanged();
}

void ScViewerMarksView::paint(QPainter *painter)
{
    if (!m_marks)
        return;
    for (const ScViewerAnnotate::Mark &m : m_marks->echoMarks(ScViewerAnnotate::nowMs()))
        ScViewerAnnotate::draw(*painter, m.mark, size());
}
