/*
 * Each join gets its own QML window, built around an MtRootModel that is passed in as the initial
 * property root. Once the window exists, the model is parented to it. The feedback form is kept
 * across joins, and leftOpen reports its window only while visible.
 */
#include "MtMeetingWindows.h"

#include "MtRootModel.h"
#include "TdxLog.h"
#include "TdxViewEngine.h"

#include <QQmlComponent>
#include <QQuickView>
#include <QQuickWindow>

namespace {

// This library's own window component.
const QUrl kWindowQml(QStringLiteral("qrc:/qt/qml/Tandro/Meeting/Views/qml/ShMeetingHost.qml"));

} // namespace

MtMeetingWindows::MtMeetingWindows(MtMeetingMaker &sessions, QQmlEngine *engine)
    : m_sessions(sessions)
    , m_engine(engine)
    , m_feedback(sessions.hubs().state, engine)
{
    MtFeedbackOpener::install(&m_feedback);
}

MtMeetingWindows::~MtMeetingWindows() = default;

QQuickWindow *MtMeetingWindows::makeWindow(const MeetingJoin &join)
{
    // m_engine is a QPointer, so it reads null again if the engine is destroyed, and the shared
    // one steps in.
    if (!m_engine)
        m_engine = TdxViewEngine::engine();
    auto root = std::make_unique<MtRootModel>(join, m_sessions);
    QQmlComponent component(m_engine, kWindowQml);
    QObject *made = component.createWithInitialProperties({{QStringLiteral("root"), QVariant::fromValue(root.get())}});
    auto *window = qobject_cast<QQuickWindow *>(made);
    if (!window) {
        delete made;
        TdxLog::line(QStringLiteral("home: the meeting window could not be built - ") + component.errorString());
        return nullptr;
    }
    // The window owns the meeting: closing it ends the session's objects with it.
    QQmlEngine::setObjectOwnership(root.get(), QQmlEngine::CppOwnership);
    // Released only now: on the failure path above, the unique_ptr still frees the model.
    root.release()->setParent(window);
    return window;
}

QWindow *MtMeetingWindows::leftOpen() const
{
    QQuickView *form = m_feedback.window();
    return form && form->isVisible() ? form : nullptr;
}
