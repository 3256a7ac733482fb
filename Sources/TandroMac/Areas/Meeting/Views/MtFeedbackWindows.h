#pragma once
// The one end-of-meeting feedback window: a new one replaces any still open. It outlives the
// meeting window and is kept out of screen sharing. Main thread.

#include "MtFeedbackModel.h"
#include "MtFeedbackOpener.h"

#include <QObject>
#include <QPointer>

#include <memory>

class AppState;
class QQmlEngine;
class QQuickView;

class MtFeedbackWindows : public QObject, public MtFeedbackOpener
{
    Q_OBJECT

public:
    // The app state outlives the windows.
    explicit MtFeedbackWindows(const AppState &app, QQmlEngine *engine = nullptr, QObject *parent = nullptr);
    ~MtFeedbackWindows() override;

    void open(const QString &meetingId, const QString &guestName) override;
    void close();
    QQuickView *window() const { return m_window.get(); }
    MtFeedbackModel *model() const { return m_model.data(); }

private:
    const AppState &m_app;
    QQmlEngine *m_engine = nullptr;
    std::unique_ptr<QQuickView> m_window;
    QPointer<MtFeedbackModel> m_model;
};
