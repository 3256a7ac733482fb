#pragma once
// Notices changes of the general pasteboard while remote control shares the clipboard; an
// owner's own write is not reported back.

#include <QObject>
#include <QTimer>

#include <functional>

class Pasteboard;

class RmClipWatch : public QObject
{
public:
    explicit RmClipWatch(Pasteboard &pasteboard, QObject *parent = nullptr);

    // On: changes from now on are reported (one made before is not).
    void listen(bool on);
    bool running() const { return m_timer.isActive(); }
    // After the owner wrote the pasteboard itself.
    void ownWrite();
    void tick();

    std::function<void()> onChanged;

private:
    Pasteboard &m_pasteboard;
    QTimer m_timer;
    quint64 m_lastCount = 0;
};
