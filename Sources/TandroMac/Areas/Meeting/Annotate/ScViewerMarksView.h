#pragma once
// A transparent layer over a shared screen that draws a viewer annotator's recent marks; it
// takes no pointer input.

#include "ScViewerAnnotate.h"

#include <QPointer>
#include <QQuickPaintedItem>

class ScViewerMarksView : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ScViewerAnnotate *marks READ marks WRITE setMarks NOTIFY marksChanged)

public:
    explicit ScViewerMarksView(QQuickItem *parent = nullptr);

    ScViewerAnnotate *marks() const { return m_marks; }
    void setMarks(ScViewerAnnotate *marks);
    void paint(QPainter *painter) override;

signals:
    void marksChanged();

private:
    QPointer<ScViewerAnnotate> m_marks;
    QMetaObject::Connection m_connection;
};
