#include "RcConvertWindow.h"

#include "RcConvertModel.h"
#include "TdxViewEngine.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

namespace {

struct Open
{
    QPointer<QQuickView> view;
    RcConvertModel *model = nullptr;
};
QList<Open> g_open;

// Set while the application's quit closes its windows. A window that refuses to close cancels
// the quit, so a conversion under way gives in then: the recording is left to convert later.
bool g_quitting = false;

class QuitWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == QCoreApplication::instance() && e->type() == QEvent::Quit) {
            g_quitting = true;
            // A quit another window cancelled leaves the close button as it was.
            QMetaObject::invokeMethod(this, [] { g_quitting = false; }, Qt::QueuedConnection);
        }
        return false;
    }
};

void watchQuit()
{
    static QuitWatch *watch = nullptr;
    if (!watch) {
        watch = new QuitWatch(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watch);
    }
}

// Dropped with its model once it has closed, whichever way.
class ConvertView : public QQuickView
{
public:
    explicit ConvertView(QQmlEngine *engine)
        : QQuickView(engine, nullptr)
    {
    }
    RcConvertModel *model = nullptr;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Close && model) {
            // While a conversion runs the close button stops it instead.
            if (model->converting() && !g_quitting) {
                model->stop();
                e->ignore();
                return true;
            }
            RcConvertModel *m = std::exchange(model, nullptr);
            m->didClose();
            g_open.removeIf([&](const Open &o) { return o.model == m; });
            m->deleteLater();
            deleteLater();
        }
        return QQuickView::event(e);
    }
};

} // namespace

QSet<QString> &RcConvertWindow::converting()
{
    static QSet<QString> set;
    return set;
}

QList<RcConvertModel *> RcConvertWindow::openModels()
{
    QList<RcConvertModel *> out;
    for (const Open &o : std::as_const(g_open))
        out.append(o.model);
    return out;
}

namespace {

ConvertView *openView(RcConvertModel *model, Qt::WindowModality modality, bool activate = true)
{
    watchQuit();
    auto *view = new ConvertView(TdxViewEngine::engine());
    view->model = model;
    model->onClose = [v = QPointer<QQuickView>(view)] {
        if (v)
            v->close();
    };
    g_open.append({view, model});
    view->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model)}});
    view->setTitle(QStringLiteral("Convert Meeting Recording"));
    view->setModality(modality);
    view->setFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    const QSize size(460, 200);
    view->setMinimumSize(size);
    view->setMaximumSize(size);
    view->resize(size);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Record/qml/RcConvertView.qml")));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        view->setPosition(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    if (!activate) {
        // The keyboard stays with what the person is doing. A window the desktop does not
        // activate may go under the active one, and the main window comes back over it when the
        // meeting ends; as the main window's dialog it stays over it.
        for (QWindow *w : QGuiApplication::topLevelWindows()) {
            if (w == view || w->objectName() != QLatin1String("mainWindow"))
                continue;
            view->setTransientParent(w);
            // Without a window manager nothing keeps a dialog over its window: raise it again
            // whenever the main window comes forward.
            QObject::connect(w, &QWindow::activeChanged, view, [view, w] {
                if (w->isActive() && view->isVisible())
                    view->raise();
            });
        }
        view->setProperty("_q_showWithoutActivating", true);
        view->show();
        return view;
    }
    view->show();
    view->raise();
    view->requestActivate();
    return view;
}

} // namespace

void RcConvertWindow::show(const QStringList &paths, bool askLocation, RcLibrary &library, SettingsStore &settings,
                           std::function<void()> onDone, bool unattended)
{
    QStringList kept;
    for (const QString &p : paths) {
        if (p.isEmpty() || converting().contains(p.toLower()))
            continue;
        converting().insert(p.toLower());
        kept.append(p);
    }
    if (kept.isEmpty())
        return;
    auto *model = new RcConvertModel(kept, std::move(onDone), library, settings);
    model->setUnattended(unattended);
    openView(model, Qt::NonModal, !unattended);
    if (askLocation)
        model->ask();
    else
        model->startNext();
}

void RcConvertWindow::tell(const QString &head, const QString &message, RcLibrary &library, SettingsStore &settings)
{
    auto *model = new RcConvertModel({}, {}, library, settings);
    model->showMessage(head, message, {});
    openView(model, Qt::ApplicationModal);
}
