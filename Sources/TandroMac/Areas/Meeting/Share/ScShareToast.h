#pragma once
// The one-line notice under the share bar's default place: one at a time, gone after six
// seconds or on its close button, replaced at once by the next.

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QRect>
#include <QTimer>

class QWindow;
class ScShareState;
class ScBarEnv;

class ScShareToast : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the share controller")
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)

public:
    static constexpr int kShowMs = 6000;
    static constexpr int kHeight = 36;
    static constexpr int kMinWidth = 200;
    static constexpr int kMaxWidth = 640;

    explicit ScShareToast(ScShareState &state, QObject *parent = nullptr, ScBarEnv *env = nullptr);

    QString text() const { return m_text; }
    bool shown() const { return !m_text.isEmpty(); }
    int remainingMs() const { return m_timer.isActive() ? m_timer.remainingTime() : 0; }

    void show(const QString &text);
    Q_INVOKABLE void close();
    // Where a notice of this content width goes: centred 12 points under the bar's default place.
    Q_INVOKABLE QRect place(int contentWidth) const;
    Q_INVOKABLE void attachWindow(QWindow *window);

signals:
    void changed();

private:
    ScShareState &m_state;
    ScBarEnv &m_env;
    QTimer m_timer;
    QString m_text;
    QPointer<QWindow> m_window;
};
