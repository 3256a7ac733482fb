#pragma once
// The Accessibility page's "Read captions in" row: the running meeting's caption reading
// language, whether it may change and why not, and the choice handed to the meeting's captions.

#include "AppState.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

class CaptionsController;

class StCaptionRead : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool rowEnabled READ rowEnabled NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    Q_PROPERTY(int shown READ shown NOTIFY changed)
    // The app's state, set by the view; the row stays off until it is.
    Q_PROPERTY(AppState *app READ app WRITE setApp NOTIFY appChanged)

public:
    explicit StCaptionRead(QObject *parent = nullptr);

    AppState *app() const { return m_app; }
    void setApp(AppState *app);

    bool rowEnabled() const;
    QString help() const;
    // The meeting's reading language; 0 (as spoken) without a meeting.
    int shown() const;
    Q_INVOKABLE void choose(int row);

signals:
    void changed();
    void appChanged();

private:
    AppState *m_app = nullptr;
    // The current meeting's controller while the route is a meeting.
    CaptionsController *controller() const;
    void follow();

    QPointer<CaptionsController> m_followed;
    // A meeting that starts while the page is open has no signal of its own here.
    QTimer m_look;
};
