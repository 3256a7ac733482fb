#pragma once
// One kind of small utility window beside the main window: at most one open at a time, brought
// forward when asked again, placed over the main window, closed by Esc or its close button,
// and rebuilt in the new palette when the colour mode changes. Main thread only.

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickView;
class QScreen;
class QWindow;
class ShThemeCenter;
class ShWindowGuard;

// Where a utility window goes and whose palette changes rebuild it; both outlive the window.
struct ShPopupShell
{
    const ShWindowGuard &guard;
    const ShThemeCenter &theme;
};

class ShPopupHost : public QObject
{
    Q_OBJECT

public:
    struct Spec
    {
        QString title;
        QSize size;
        bool resizable = false;
        std::optional<QSize> minSize;
        bool besideRight = false;
        // The content: a QML file and its initial properties, asked again at each rebuild.
        QUrl source;
        std::function<QVariantMap()> properties;
    };

    explicit ShPopupHost(QObject *parent = nullptr);
    ~ShPopupHost() override;

    // True when a new window was made, false when the open one was brought forward.
    bool open(const ShPopupShell &shell, const Spec &spec);
    void close();
    QQuickView *window() const { return m_window.get(); }
    // Runs whenever the window goes away, however it closes.
    void setOnClosed(std::function<void()> closed) { m_onClosed = std::move(closed); }

    // The top-left corner for a w × h window over main (null: centred on screen), kept inside
    // the free area of the main window's screen when that is known.
    static QPoint place(const QRect &main, const QRect &free, QSize frame, bool besideRight);

    // Windows made later share this engine; null gives each window its own.
    static void useEngine(QQmlEngine *engine);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void position(QWindow *main);
    void gone();

    Spec m_spec;
    std::unique_ptr<QQuickView> m_window;
    std::function<void()> m_onClosed;
    QMetaObject::Connection m_themeLink;
};
