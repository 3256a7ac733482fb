#pragma once
// Input injection on X11 through the XTest extension, on a connection of its own.

#include "InputInjector.h"

#include <QByteArray>

struct _XDisplay;

class X11InputInjector final : public InputInjector
{
public:
    // Empty name: $DISPLAY.
    explicit X11InputInjector(const QByteArray &displayName = {});
    ~X11InputInjector() override;

    QString refusal() const override { return m_refusal; }
    bool moveTo(QPoint global) override;
    bool button(Button which, bool down) override;
    bool wheel(int lines) override;
    bool key(int vk, bool down) override;
    std::optional<QPoint> pointer() const override;
    std::optional<quint64> keyboardWindow() const override;
    bool controlHeld() const override;
    bool altHeld() const override;

    // The X keysym for a Windows virtual-key code; 0 when it has none.
    static unsigned long keysymFor(int vk);

private:
    unsigned modifierMask() const;

    _XDisplay *m_display = nullptr;
    QString m_refusal;
};
