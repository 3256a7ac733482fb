/*
 * Keeps at most one schedule window open and ties its model's lifetime to it. Opening either
 * raises the tracked window or builds a view and an unparented model, wires them together and
 * records both in two file-level guarded pointers. Closing, from the form or from the window's own
 * close button, ends in the view's Close event, which hands the deletion of both objects to
 * ShMain::run. A model that is still saving is kept until the save ends.
 */
#include "PgScheduleWindow.h"

#include "AppState.h"
#include "PgWebSettings.h"
#include "ShMain.h"
#include "ShWindowGuard.h"
#include "TdxViewEngine.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

namespace {

QPointer<QQuickView> g_window;
QPointer<PgScheduleModel> g_model;

// The model outlives a closed window while its save runs, so the save still reports.
void releaseModel(PgScheduleModel *model)
{
    // Null when the model was destroyed before this ran.
    if (!model)
        return;
    if (!model->saving()) {
        model->deleteLater();
        return;
    }
    // Either signal may arrive first; a second deleteLater on the same object has no further
    // effect.
    QObject::connect(model, &PgScheduleModel::saved, model, &QObject::deleteLater);
    QObject::connect(model, &PgScheduleModel::savingChanged, model, [model] {
        if (!model->saving())
            model->deleteLater();
    });
}

// Dropped with its window, whichever way it closes.
class ScheduleView : public QQuickView
{
public:
    using QQuickView::QQuickView;
    QPointer<PgScheduleModel> model;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Close) {
            // Matches when the user closes the window directly. closeWindow() has already cleared
            // the pointers, and a newer window's pointers must not be wiped by an older view's
            // event.
            if (g_window == this) {
                g_window = nullptr;
                g_model = nullptr;
            }
            QPointer<QQuickView> self(this);
            // Copied out of the view, because the view may be gone by the time the callback runs.
            QPointer<PgScheduleModel> held = model;
            ShMain::run([self, held] {
                if (self)
                    self->deleteLater();
                releaseModel(held);
            });
        }
        return QQuickView::event(e);
    }
};

} // namespace

PgScheduleWindow::PgScheduleWindow(const AppState &app, PgWebSettings &web)
    : m_web(web)
    , m_live(app, web)
{
}

PgScheduleWindow &PgScheduleWindow::shared()
{
    static PgScheduleWindow host(AppState::shared(), PgWebSettings::shared());
    return host;
}

QQuickView *PgScheduleWindow::window()
{
    return g_window;
}

PgScheduleModel *PgScheduleWindow::model()
{
    return g_model;
}

void PgScheduleWindow::open(const std::optional<PgScheduleEdit> &edit, const std::optional<QDateTime> &date)
{
    shared().show(edit, date);
}

void PgScheduleWindow::show(const std::optional<PgScheduleEdit> &edit, const std::optional<QDateTime> &date)
{
    // An open form wins: the meeting or date passed in now is dropped, so unsaved input is not
    // replaced.
    if (g_window) {
        g_window->raise();
        g_window->requestActivate();
        return;
    }
    // Starts the requests without waiting for them.
    m_web.reload();
    auto *view = new ScheduleView(TdxViewEngine::engine(), nullptr);
    // No parent, so that deleting the view does not take a saving model with it; releaseModel()
    // ends it.
    auto *model = new PgScheduleModel(m_live, edit, date);
    view->model = model;
    model->onClose = [] { closeWindow(); };
    g_window = view;
    g_model = model;
    // Has to come before setSource(), which creates the root object that receives these
    // properties.
    view->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model)}});
    view->setTitle(edit ? QStringLiteral("Edit meeting") : QStringLiteral("Schedule meeting"));
    // Titled and closable only: without the customize hint the window manager adds minimise.
    view->setFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QSize size(kWidth, edit ? kEditHeight : kNewHeight);
    // Equal minimum and maximum sizes are what stop the window from resizing.
    view->setMinimumSize(size);
    view->setMaximumSize(size);
    view->resize(size);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Meetings/qml/PgScheduleView.qml")));
    if (QWindow *main = ShWindowGuard::largestOtherWindow(view)) {
        const QRect frame = main->frameGeometry();
        // The top-left corner is the centre less half the size: a new-meeting form of 553 by 460
        // moves 276 left and 230 up.
        view->setPosition(frame.center() - QPoint(size.width() / 2, size.height() / 2));
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        view->setPosition(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    }
    view->show();
    view->raise();
    view->requestActivate();
}

void PgScheduleWindow::closeWindow()
{
    if (QQuickView *view = g_window) {
        // Cleared before close(), so window() and model() report none while the Close event is
        // handled.
        g_window = nullptr;
        g_model = nullptr;
        view->close();
    }
}

void PgScheduleWindow::openNew(const std::optional<QDateTime> &date)
{
    open(std::nullopt, date);
}

void PgScheduleWindow::openEdit(const QString &meetingId, const QString &topic, const QDateTime &start,
                                const QDateTime &end, const QString &passcode)
{
    open(PgScheduleEdit{meetingId, topic, start, end, passcode}, std::nullopt);
}
