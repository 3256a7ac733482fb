#include "RcConvertWindow.h"

#include "RcConvertModel.h"
#include "TdxViewEngine.h"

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
            if (model->converting()) {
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

void RcConvertWindow::show(const QStringList &paths, bool askLocation, std::function<void()> onDone)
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
    auto *model = new RcConvertModel(kept, std::move(onDone));
    auto *view = new ConvertView(TdxViewEngine::engine());
    view->model = model;
    model->onClose = [v = QPointer<QQuickView>(view)] {
        if (v)
            v->close();
    };
    g_open.append({view, model});
    view->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model)}});
    view->setTitle(QStringLiteral("Convert Meeting Recording"));
    view->setFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    const QSize size(460, 200);
    view->setMinimumSize(size);
    view->setMaximumSize(size);
    view->resize(size);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Record/qml/RcConvertView.qml")));
    if (QScreen *screen = QGuiApplication::primaryScreen())
        view->setPosition(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    view->show();
    view->raise();
    view->requestActivate();
    if (askLocation)
        model->ask();
    else
        model->startNext();
}
