#pragma once
// The presenter layout window's picture of what participants see: the share's latest frame,
// fitted on black, redrawn when the window has a newer one.

#include <QPointer>
#include <QQuickPaintedItem>

class ScLayoutWindow;

class ScLayoutPreview : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // The property's meta type needs the whole class, whichever order moc's files are built in.
    Q_MOC_INCLUDE("ScLayoutWindow.h")
    Q_PROPERTY(ScLayoutWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)

public:
    explicit ScLayoutPreview(QQuickItem *parent = nullptr);
    ScLayoutWindow *window() const { return m_window; }
    void setWindow(ScLayoutWindow *window);
    bool hasPicture() const;
    void paint(QPainter *painter) override;

signals:
    void windowChanged();
    void pictureChanged();

private:
    QPointer<ScLayoutWindow> m_window;
};
