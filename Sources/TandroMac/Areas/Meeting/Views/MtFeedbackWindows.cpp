/*
 * Builds a fixed-size feedback window around a new model, places it and asks for it to be
 * activated. The view owns its model, and closing gives up the view at once but deletes it later,
 * so open() can replace a window whose own code is still running. Without an engine of its own it
 * uses the one from TdxViewEngine.
 */
#include "MtFeedbackWindows.h"

#include "MtFeedbackModel.h"
#include "ShThemeState.h"
#include "TdxLog.h"
#include "TdxViewEngine.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

MtFeedbackWindows::MtFeedbackWindows(const AppState &app, QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_engine(engine)
{
}

MtFeedbackWindows::~MtFeedbackWindows()
{
    // Another opener may have been installed since, and that one must stay.
    if (MtFeedbackOpener::installed() == this)
        MtFeedbackOpener::install(nullptr);
}

void MtFeedbackWindows::close()
{
    // Later: the form's own button may be what asked.
    if (QQuickView *old = m_window.release())
        old->deleteLater();
}

void MtFeedbackWindows::open(const QString &meetingId, const QString &guestName)
{
    close();
    auto *model = new MtFeedbackModel(meetingId, guestName, m_app);
    m_model = model;
    QPointer<MtFeedbackWindows> self(this);
    model->setOnClose([self] {
        if (self)
            self->close();
    });
    m_window = std::make_unique<QQuickView>(m_engine ? m_engine : TdxViewEngine::engine(), nullptr);
    // The model now dies with the view, which clears m_model.
    model->setParent(m_window.get());
    m_window->setTitle(QStringLiteral("Tandro"));
    m_window->setFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_window->setResizeMode(QQuickView::SizeRootObjectToView);
    // Set before the source, because loading it creates the root object that takes these values.
    m_window->setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(model)},
                                    {QStringLiteral("dark"), ShThemeState::dark()}});
    m_window->setSource(QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Meeting/Views/qml/MtFeedbackView.qml")));
    m_window->setMinimumSize(QSize(710, 484));
    m_window->setMaximumSize(QSize(710, 484));
    m_window->resize(710, 484);
    // Over the window the user was in, kept on its screen.
    if (QWindow *anchor = QGuiApplication::focusWindow()) {
        QPoint at = anchor->geometry().center() - QPoint(355, 242);
        if (QScreen *screen = anchor->screen()) {
            const QRect free = screen->availableGeometry();
            // On a screen narrower than 710 the right limit falls back to the left edge, so the
            // window's start stays visible.
            at.setX(std::min(std::max(at.x(), free.left()), std::max(free.left(), free.right() - 710)));
            at.setY(std::min(std::max(at.y(), free.top()), std::max(free.top(), free.bottom() - 484)));
        }
        m_window->setPosition(at);
    }
    m_window->show();
    m_window->requestActivate();
    TdxLog::line(QStringLiteral("feedback: window opened"));
}
