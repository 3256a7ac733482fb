#pragma once
// The viewer's annotation of a remote share, as the share view reaches it: annotate mode and the
// host's permission, pointer input on the drawing canvas, undo, redo, clearing, and painting
// the viewer's own marks while they are shown. One per meeting; main thread.

#include <QObject>
#include <QQmlEngine>
#include <QTimer>

class MeetingSession;
class MtViewerInk;
class QPainter;

class MtViewerTools : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the meeting's tiles")
    Q_PROPERTY(bool annotating READ annotating NOTIFY changed)
    Q_PROPERTY(bool allowed READ allowed NOTIFY changed)
    Q_PROPERTY(int tool READ tool WRITE setTool NOTIFY changed)
    // Rises whenever what the canvas shows changed.
    Q_PROPERTY(int turn READ turn NOTIFY inkChanged)

public:
    static inline const QString kWithdrawn = QStringLiteral("The host has turned off annotation for participants.");

    explicit MtViewerTools(MeetingSession &session, QObject *parent = nullptr);

    bool annotating() const;
    bool allowed() const;
    int tool() const;
    void setTool(int tool);
    int turn() const { return m_turn; }

    // The View Options menu's "Annotate", and leaving annotate mode with an optional note.
    Q_INVOKABLE void openBar();
    Q_INVOKABLE void closeBar(const QString &note = {});
    // After every change of the host's permission.
    void applyAllowed();

    // Canvas points, with the canvas's size.
    Q_INVOKABLE void press(qreal x, qreal y, qreal cw, qreal ch);
    Q_INVOKABLE void drag(qreal x, qreal y);
    Q_INVOKABLE void release();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE void clearMine();

    void paint(QPainter &p, qreal cw, qreal ch) const;
    // The state published with the tiles changed.
    void stateChanged() { emit changed(); }

signals:
    void changed();
    void inkChanged();

private:
    MtViewerInk &ink() const;
    void redraw();

    MeetingSession &m_session;
    QTimer m_echo;
    int m_turn = 0;
};
