#pragma once
// The clipboard of the running Qt application (X11 or Wayland through Qt's platform plugin).

#include "../Pasteboard.h"

#include <QObject>

#include <memory>

class LinuxPasteboard : public Pasteboard
{
public:
    void setText(const QString &text) override;
    QString text() const override;
    quint64 changeCount() const override;

private:
    // Ends the clipboard connection with this object.
    mutable std::unique_ptr<QObject> m_watch;
    mutable quint64 m_changes = 0;
};
