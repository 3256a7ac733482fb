/*
 * Shows the participants panel in a separate window beside the meeting window. At most one is
 * held: opening again raises the existing one, and closing gives up ownership so that the next
 * open builds a fresh window. The view runs in the meeting window's QML engine when that can be
 * found, else in the shared one.
 */
#include "MtPeopleWindow.h"

#include "TdxRoles.h"
#include "TdxLog.h"
#include "TdxViewEngine.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

#include <algorithm>

namespace {

const QUrl kViewQml(QStringLiteral("qrc:/qt/qml/Tandro/Meeting/Views/qml/MtParticipantsWindowView.qml"));

// The engine that runs the meeting window's own views, so singletons are shared.
QQmlEngine *engineOf(QWindow *window)
{
    if (!window)
        return nullptr;
    // A QQuickView knows its engine directly; other windows have one only if they were created
    // from QML, so the result can be null.
    if (auto *view = qobject_cast<QQuickView *>(window))
        return view->engine();
    return qmlEngine(window);
}

} // namespace

MtPeopleWindow::MtPeopleWindow(QObject *parent)
    : QObject(parent)
{
}

MtPeopleWindow::~MtPeopleWindow() = default;

QPointF MtPeopleWindow::placeFor(const QRectF &area, const QRectF &meeting)
{
    // A meeting window ending at 1200 gives x 1208. If that leaves less than kWidth + 8 before the
    // area's right edge, the panel moves left and may overlap the meeting.
    const qreal x = std::min(area.right() - (kWidth + 8), meeting.right() + 8);
    return {x, meeting.top()};
}

bool MtPeopleWindow::open(QObject &session, QWindow *meetingWindow, std::function<void(bool)> shown)
{
    // On this path the new `shown` callback is dropped and the first one stays connected.
    if (m_window) {
        m_window->show();
        m_window->raise();
        m_window->requestActivate();
        return false;
    }
    QQmlEngine *engine = engineOf(meetingWindow);
    if (!engine)
        engine = TdxViewEngine::engine();
    m_window = std::make_unique<QQuickView>(engine, nullptr);
    m_window->setTitle(QStringLiteral("Participants"));
    m_window->setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_window->setColor(TdxRoles::mtRoomPanel());
    m_window->setResizeMode(QQuickView::SizeRootObjectToView);
    // Must come before setSource(), because initial properties are applied while the root object
    // is being created.
    m_window->setInitialProperties({{QStringLiteral("session"), QVariant::fromValue(&session)}});
    m_window->setSource(kViewQml);
    if (m_window->status() != QQuickView::Ready)
        TdxLog::line(QStringLiteral("meeting: the participants window could not be built"));
    m_window->setMinimumSize(QSize(kWidth, 320));
    m_window->resize(kWidth, kHeight);
    if (meetingWindow) {
        const QRectF frame = meetingWindow->frameGeometry();
        const QRectF area = meetingWindow->screen() ? QRectF(meetingWindow->screen()->availableGeometry()) : frame;
        m_window->setPosition(placeFor(area, frame).toPoint());
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        m_window->setPosition(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
    }
    // Connected before show(), so the first appearance is reported too.
    if (shown)
        connect(m_window.get(), &QWindow::visibleChanged, this, [shown](bool visible) { shown(visible); });
    m_window->show();
    m_window->requestActivate();
    return true;
}

void MtPeopleWindow::close()
{
    // Later: the window's own views may be on the stack.
    if (QQuickView *old = m_window.release()) {
        // Cut before hide(), so close() does not trigger the `shown` callback with false.
        old->disconnect(this);
        old->hide();
        old->deleteLater();
    }
}
