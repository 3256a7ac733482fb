#pragma once
// Where the caption box sits on the stage: docked at the bottom centre, or popped out as a
// rectangle the user moves and resizes, kept in the settings and clamped into the stage.

#include <QObject>
#include <QQmlEngine>
#include <QRectF>
#include <QSizeF>

class SettingsStore;

class CcPlace : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr double kMinW = 340;
    static constexpr double kChromeV = 56;

    explicit CcPlace(SettingsStore &settings, QObject *parent = nullptr)
        : QObject(parent)
        , m_settings(settings)
    {
    }
    static CcPlace *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE bool poppedOut() const;
    Q_INVOKABLE void togglePosition();
    Q_INVOKABLE static double dockedWidth(double stageWidth);
    Q_INVOKABLE double rowHeight() const;
    Q_INVOKABLE QRectF popRect(double stageW, double stageH) const;
    // Whether the person has sized the popped-out box with its grip.
    Q_INVOKABLE bool heightChosen() const;
    // One step of a move or resize drag from the rectangle the drag began with.
    Q_INVOKABLE QRectF dragged(const QRectF &from, double dx, double dy, bool resize, double stageW,
                               double stageH) const;
    Q_INVOKABLE void savePop(const QRectF &r);

private:
    // The least height: one caption row and the box's chrome.
    double minHeight() const;

    SettingsStore &m_settings;
};
