#pragma once
// The status item's menu drawn by the app itself, for a click that asks for the menu: a host of
// status items cannot be told to open its own. A plain popup window (no widgets), in the
// system palette and font, so it follows a light or dark desktop.

#include <QList>
#include <QRasterWindow>
#include <QString>

#include <functional>

class StatusMenuPopup : public QRasterWindow
{
public:
    struct Entry {
        QString title; // empty: a separator
        bool enabled = true;
        QString why; // shown while a disabled entry is under the pointer
    };

    // chosen gets the entry's index (separators count), after the popup has closed.
    StatusMenuPopup(const QList<Entry> &entries, std::function<void(int entry)> chosen);

    // Opens at the point, moved so that the whole popup stays on that screen.
    void popUp(const QPoint &at);

    QRect rowRect(int entry) const;
    int entryAt(const QPoint &pos) const;
    int current() const { return m_current; }
    void draw(QPainter &painter) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layOut();
    void setCurrent(int entry);
    void step(int by);
    void choose(int entry);
    bool choosable(int entry) const;

    QList<Entry> m_entries;
    std::function<void(int)> m_chosen;
    QList<QRect> m_rows;
    QRect m_whyLine;
    int m_current = -1;
};
