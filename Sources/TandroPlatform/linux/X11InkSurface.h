#pragma once
// The drawing layer's needs on X11. The compositing manager is the owner of the screen's
// _NET_WM_CM_S<n> selection. The hold is an input-only window of our own over the layer's
// rectangle, stacked just below the app's lowest floating window, so the toolbars keep their
// clicks and every other press lands on it; its events are read here, before Qt (which knows no
// such window), and handed to the layer. The keys come through a keyboard grab on it. Elsewhere
// (Wayland) windows are always composited and nothing is held.

#include "InkSurface.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWindow>

struct _XCBKeySymbols;

class X11InkSurface final : public InkSurface, public QAbstractNativeEventFilter
{
public:
    ~X11InkSurface() override;

    bool compositing() const override;
    bool hold(QWindow *layer, bool keys) override;
    void release() override;
    bool holding() const override { return m_held && m_layer; }
    void stack(QWindow *layer) override;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override;

private:
    void restack();

    QPointer<QWindow> m_layer;
    quint32 m_catcher = 0;
    bool m_held = false;
    bool m_keys = false;
    bool m_filtering = false;
    _XCBKeySymbols *m_symbols = nullptr;
};
