#pragma once
// The floating box in which the sharer types a text annotation: it opens at the text's place on
// the screen with the text's font and colour, grows with the text, and hands the finished text
// to the drawing layer once per opening. Its window is a QML panel that takes the keyboard while
// the drawing layer passes input through. Main thread.

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QQmlEngine>
#include <QSize>

#include <functional>

class QWindow;
class ScShareState;

class ScInkTextBox : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the annotator")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(qreal fontSize READ fontSize NOTIFY changed)
    Q_PROPERTY(bool bold READ bold NOTIFY changed)
    Q_PROPERTY(bool italic READ italic NOTIFY changed)
    Q_PROPERTY(QColor color READ color NOTIFY changed)
    Q_PROPERTY(QPoint topLeft READ topLeft NOTIFY changed)
    Q_PROPERTY(QSize size READ size NOTIFY sizeChanged)

public:
    static constexpr int kMinWidth = 160;

    using Place = std::function<void(const QString &text)>;

    // Line breaks made uniform, trailing spaces and newlines gone; leading ones and tabs stay.
    static QString clean(QString text);
    static double clampSize(double fontSize);
    static int startHeight(double fontSize);
    // The panel's size for the text's laid-out size: never smaller than the empty box.
    static QSize fitted(QSizeF used, double fontSize);
    // Escape and Control-Return end the entry; a plain Return starts a new line.
    static bool ends(int key, int modifiers);

    explicit ScInkTextBox(ScShareState &state, QObject *parent = nullptr)
        : QObject(parent)
        , m_state(state)
    {
    }

    bool isOpen() const { return m_open; }
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString startText() const { return m_startText; }
    qreal fontSize() const { return m_fontSize; }
    bool bold() const { return m_bold; }
    bool italic() const { return m_italic; }
    QColor color() const { return m_color; }
    QPoint topLeft() const { return m_topLeft; }
    QSize size() const { return m_size; }

    // `at` is the text's top-left corner on the screen; an open box is placed first.
    void open(QPoint at, const QString &text, double fontSize, bool bold, bool italic, quint32 rgb, Place onPlace);
    // With commit the cleaned text goes to the place action, even when empty.
    Q_INVOKABLE void close(bool commit);
    // A key in the box; true when it ended the entry.
    Q_INVOKABLE bool key(int key, int modifiers);
    Q_INVOKABLE void fit(qreal usedWidth, qreal usedHeight);
    // Losing the keyboard places the text.
    Q_INVOKABLE void focusLost() { close(true); }
    // Kept out of the shared picture while open.
    Q_INVOKABLE void attachWindow(QWindow *window);
    Q_INVOKABLE void detachWindow(QWindow *window);

signals:
    void changed();
    void textChanged();
    void sizeChanged();

private:
    ScShareState &m_state;
    Place m_onPlace;
    QString m_text;
    QString m_startText;
    qreal m_fontSize = 24;
    bool m_bold = false;
    bool m_italic = false;
    QColor m_color;
    QPoint m_topLeft;
    QSize m_size;
    bool m_open = false;
    bool m_closing = false;
};
