#pragma once
// The captions window while this computer shares its screen: ordered in before the capture
// starts so that it is already left out of the picture, shown with the newest lines or kept
// clear and click-through between them, first placed on the screen under the pointer and then
// where the user dragged it, growing upward and kept on screen. The window itself is a view's;
// this object drives it. Main thread.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQmlEngine>
#include <QRect>

#include <functional>

class QWindow;

struct CcScreen
{
    QRect frame;
    QRect visible; // without panels and docks
};

class CcSharePanel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the captions controller")
    Q_PROPERTY(bool opaque READ opaque NOTIFY stateChanged)
    Q_PROPERTY(int textPx READ textPx NOTIFY stateChanged)

public:
    static constexpr int kWidth = 620;
    static constexpr int kMaxHeight = 420;
    static constexpr int kPrepareHeight = 80;
    enum class State { Out, Clear, Shown };

    explicit CcSharePanel(QObject *parent = nullptr);
    ~CcSharePanel() override;

    // The left edge and bottom edge (y + height) of a first placement: centred on the visible
    // part of the screen under the pointer, else the primary screen, 96 above its bottom.
    static QPoint firstSpot(const QList<CcScreen> &screens, int primary, QPoint pointer);
    // The frame of a panel of height h at the remembered spot, kept inside the visible part of
    // the screen holding its centre, else the one it is on, else the primary one.
    static QRect keptOnScreen(const QList<CcScreen> &screens, int primary, int current, QPoint spot, int h);
    // Height of the card for textPx when the view has not measured it.
    static int estimatedHeight(int lines, int textPx);

    // The view's window; the panel places, shows and clears it from now on.
    Q_INVOKABLE void attach(QWindow *window);
    QWindow *window() const { return m_window; }
    // The card's own height as the view measured it.
    Q_INVOKABLE void fit(double height);

    void show(int lines, int textPx);
    void hide(bool sharing);
    void prepareForShare();
    void close();

    State state() const { return m_state; }
    bool built() const { return m_built; }
    bool opaque() const { return m_state == State::Shown; }
    bool placed() const { return m_placed; }
    QPoint spot() const { return m_spot; }
    int textPx() const { return m_textPx; }

    // The machine's screens and pointer; tests give their own.
    class Screens
    {
    public:
        virtual ~Screens() = default;
        virtual QList<CcScreen> screens() const = 0;
        virtual int primaryScreen() const = 0;
        virtual QPoint pointer() const = 0;
    };
    // screens outlives the panel; null puts the machine's back.
    void setScreens(const Screens *screens) { m_screens = screens; }

signals:
    void stateChanged();
    // The native window exists (it joins the share's helper windows) or is about to go.
    void windowBuilt(QWindow *window);
    void windowClosing(QWindow *window);

private:
    const Screens *m_screens = nullptr;
    bool build();
    void place(int h);
    void apply();
    void moved();
    int height() const;

    QPointer<QWindow> m_window;
    State m_state = State::Out;
    bool m_built = false;
    bool m_placed = false;
    bool m_settingFrame = false;
    bool m_loggedShown = false;
    QPoint m_spot;
    QRect m_frame;
    int m_lines = 0;
    int m_textPx = 19;
    double m_fitted = 0;
};
