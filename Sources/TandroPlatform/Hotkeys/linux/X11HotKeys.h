#pragma once
// Hot keys grabbed on the X root window through xcb; presses arrive through Qt's own xcb
// event stream.

#include "HotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QList>

struct xcb_connection_t;
struct _XCBKeySymbols;

class X11HotKeys final : public HotKeys, public QAbstractNativeEventFilter
{
public:
    // A connection of the caller's; none takes the app's own.
    explicit X11HotKeys(xcb_connection_t *connection = nullptr, quint32 root = 0);
    ~X11HotKeys() override;

    QString unavailable() const override;
    bool add(int id, QKeyCombination chord) override;
    void removeAll() override;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override;

    // The X key symbol of a Qt key, 0 when it has none here.
    static quint32 keysym(int qtKey);

private:
    struct Grab
    {
        int id;
        quint8 keycode;
        quint16 mods;
    };
    quint16 lockMask() const;

    xcb_connection_t *m_connection = nullptr;
    quint32 m_root = 0;
    _XCBKeySymbols *m_symbols = nullptr;
    QList<Grab> m_grabs;
};
