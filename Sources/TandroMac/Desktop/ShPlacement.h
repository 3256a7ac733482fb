#pragma once
// The main window reopens where the user left it: its normal frame and whether it was
// maximised live in app.winX, app.winY (top-left, in global screen coordinates), app.winW,
// app.winH and app.winMax. Restored once per run; written 1 s after the last move or resize,
// and before the app hides or quits the window. A saved frame that touches no screen any more
// is dropped for a default frame centred on the screen under the pointer. Main thread only.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QTimer;
class SettingsStore;
class QWindow;

class ShPlacement : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMinWidth = 640;
    static constexpr int kMinHeight = 480;
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 800;
    static constexpr int kSaveDelayMs = 1000;

    struct Screen
    {
        QRect frame;
        QRect visible; // without panels and docks
    };
    // The attached screens in the platform's order, the pointer, and which screen is the main one.
    struct Screens
    {
        QList<Screen> list;
        QPoint pointer;
        int main = 0;
    };
    // The five settings as stored; absent values are none.
    struct Saved
    {
        std::optional<qint64> x, y, w, h;
        bool max = false;
    };
    struct Target
    {
        QRect frame;
        bool zoom = false;
        bool operator==(const Target &) const = default;
    };

    using ScreensSource = std::function<Screens()>;

    // Without a source the app's screens and pointer are read.
    explicit ShPlacement(SettingsStore &settings, ScreensSource screens = {}, QObject *parent = nullptr);
    static ShPlacement &shared();

    // Only the first call does anything: restores the frame, then follows the window.
    void attach(QWindow *window);
    // Writes the placement now, unless it was written already.
    void save();

    bool placed() const { return m_placed; }
    std::optional<QRect> normal() const { return m_normal; }
    bool zoomed() const { return m_zoomed; }
    bool savePending() const;

    static Saved read(const SettingsStore &settings);
    // Where the window goes; none leaves it as it is (no screen at all).
    static std::optional<Target> targetFor(const Saved &saved, const Screens &screens);
    // The default frame in a visible area: 95 % of it, between 640 × 480 and 1280 × 800,
    // never larger than the area, centred.
    static QRect centred(const QRect &visible);
    static QString signature(const QRect &normal, bool zoomed);
    static Screens appScreens();

private:
    void place(QWindow *window);
    void note();

    SettingsStore &m_settings;
    ScreensSource m_screens;
    QPointer<QWindow> m_window;
    bool m_placed = false;
    std::optional<QRect> m_normal;
    bool m_zoomed = false;
    QTimer *m_pending = nullptr;
    QString m_written;
};
