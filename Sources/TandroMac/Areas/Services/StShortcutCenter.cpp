#include "StShortcutCenter.h"

#include <QDateTime>

#include "AppState.h"
#include "HotKeys.h"
#include "InputMonitor.h"
#include "SettingsStore.h"
#include "TdxLog.h"

#include <QTimer>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace {

using Scope = TdxShortcuts::Scope;

// The number key under a shifted digit of the US layout, which Qt reports as the symbol.
Qt::Key unshifted(Qt::Key key)
{
    static const QString symbols = QStringLiteral(")!@#$%^&*(");
    if (key < Qt::Key_Space || key > Qt::Key_AsciiTilde)
        return key;
    const qsizetype at = symbols.indexOf(QChar(key));
    return at < 0 ? key : Qt::Key(Qt::Key_0 + at);
}

// The key as the table's key values count it: ASCII for letters and digits, 112 on for F1 on,
// 33 and 34 for the paging keys; 0 for the rest.
int vkOf(Qt::Key key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return int(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + int(key - Qt::Key_F1);
    if (key == Qt::Key_PageUp)
        return 33;
    if (key == Qt::Key_PageDown)
        return 34;
    return 0;
}

// A text field keeps its keys; function keys, and with Ctrl or Meta Tab, = , - and the digits
// still run. Alt with Ctrl or Meta never types, so such chords always run. A chat row's chord
// runs too when the field has no use for it, so the chat keys work from the composer.
bool passesTextGate(QKeyCombination chord, bool chatRow)
{
    const Qt::KeyboardModifiers mods = chord.keyboardModifiers();
    const bool command = mods & (Qt::ControlModifier | Qt::MetaModifier);
    if (command && (mods & Qt::AltModifier))
        return true;
    if (!InputMonitor::focusTakesText())
        return true;
    const Qt::Key key = chord.key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return true;
    if (!command)
        return false;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Equal || key == Qt::Key_Plus || key == Qt::Key_Minus ||
        (key >= Qt::Key_0 && key <= Qt::Key_9))
        return true;
    // What a text field does with Ctrl: select all, the clipboard, undo and redo, and moving or
    // deleting by words and lines.
    static const QList<Qt::Key> editing = {Qt::Key_Backspace, Qt::Key_End,    Qt::Key_Home, Qt::Key_Left, Qt::Key_Right,
                                           Qt::Key_Insert,    Qt::Key_Delete, Qt::Key_A,    Qt::Key_C,    Qt::Key_V,
                                           Qt::Key_X,         Qt::Key_Y,      Qt::Key_Z};
    return chatRow && !editing.contains(key);
}

// Dialogs, sheets and the schedule window keep their own keys.
bool keepsOwnKeys(const QWindow *window)
{
    if (!window)
        return false;
    const QString title = window->title();
    return window->modality() != Qt::NonModal || window->transientParent() ||
           title == QLatin1String("Schedule meeting") || title == QLatin1String("Edit meeting");
}

} // namespace

StShortcutCenter::StShortcutCenter(const AppState &app, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_settings(settings)
{
}

StShortcutCenter &StShortcutCenter::shared()
{
    static StShortcutCenter *instance = new StShortcutCenter(AppState::shared(), SettingsStore::shared());
    return *instance;
}

StShortcutCenter *StShortcutCenter::create(QQmlEngine *, QJSEngine *)
{
    StShortcutCenter *c = &shared();
    QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
    return c;
}

void StShortcutCenter::setAction(TdxShortcuts::Id id, Action action)
{
    m_actions[id] = std::move(action);
}

void StShortcutCenter::removeAction(TdxShortcuts::Id id)
{
    m_actions.erase(id);
}

bool StShortcutCenter::hasAction(TdxShortcuts::Id id) const
{
    const auto shell = shellActions.find(id);
    const auto own = m_actions.find(id);
    return (shell != shellActions.end() && shell->second) || (own != m_actions.end() && own->second);
}

bool StShortcutCenter::meetingOn() const
{
    return m_shell ? m_shell->inMeeting() : m_app.route().isMeeting();
}

bool StShortcutCenter::run(TdxShortcuts::Id id, int vk, bool global)
{
    const Scope scope = TdxShortcuts::scope(id);
    const bool meeting = meetingOn();
    if (scope == Scope::fixed || (scope == Scope::meeting && !meeting) ||
        ((scope == Scope::home || scope == Scope::chat) && meeting) ||
        (scope == Scope::chat && !(m_shell && m_shell->chatVisible())))
        return false;
    Action *action = nullptr;
    if (const auto shell = shellActions.find(id); shell != shellActions.end() && shell->second)
        action = &shell->second;
    else if (const auto own = m_actions.find(id); own != m_actions.end() && own->second)
        action = &own->second;
    if (action && !(*action)(vk))
        return false;
    if (!action && scope != Scope::meeting)
        return false;
    emit fired(TdxShortcuts::rawValue(id), vk, global);
    return true;
}

void StShortcutCenter::start()
{
    if (m_started)
        return;
    m_started = true;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    if (!m_hotKeys) {
        // Kept for the whole run: the X connection it uses goes with the application, and the
        // server lets go of the grabs when it does.
        static HotKeys *const desktop = HotKeys::createDefault().release();
        m_hotKeys = desktop;
    }
    m_hotKeys->pressed = [this](int row) {
        QMetaObject::invokeMethod(
            this, [this, row] { hotKeyPressed(row); }, Qt::QueuedConnection);
    };
    m_hotKeys->refused = [this](int row) {
        QMetaObject::invokeMethod(
            this,
            [this, row] {
                if (globalRefused(row))
                    m_globalSig.clear();
            },
            Qt::QueuedConnection);
    };
    // After the change is in place: a write or a route change may change what is held.
    const auto later = [this] {
        QTimer::singleShot(0, this, &StShortcutCenter::syncGlobal);
    };
    connect(&m_settings, &SettingsStore::changed, this, later);
    connect(&m_app, &AppState::routeChanged, this, later);
    syncGlobal();
}

void StShortcutCenter::setCapturing(bool on)
{
    m_capturing = on;
    syncGlobal();
}

void StShortcutCenter::syncGlobal()
{
    if (!m_hotKeys)
        return;
    QList<std::pair<int, QKeyCombination>> wanted;
    if (m_started && meetingOn() && !m_capturing) {
        for (int row = 0; row < TdxShortcuts::rows().size(); ++row) {
            const auto chord = TdxShortcuts::binding(m_settings, row);
            if (TdxShortcuts::global(m_settings, row) && chord)
                wanted.append({row, *chord});
        }
    }
    QString sig;
    for (const auto &[row, chord] : wanted)
        sig += QStringLiteral("%1:%2;").arg(row).arg(chord.toCombined());
    if (sig == m_globalSig)
        return;
    m_globalSig = sig;
    m_hotKeys->removeAll();
    bool unticked = false;
    for (const auto &[row, chord] : wanted) {
        if (m_hotKeys->add(row, chord)) {
            TdxShortcuts::setGlobalFailed(row, false);
            continue;
        }
        unticked = globalRefused(row) || unticked;
    }
    // The untick's own write syncs again, afresh.
    if (unticked)
        m_globalSig.clear();
}

bool StShortcutCenter::globalRefused(int row)
{
    if (row < 0 || row >= TdxShortcuts::rows().size())
        return false;
    const TdxShortcuts::Id id = TdxShortcuts::rows().at(row).id;
    TdxLog::line(QStringLiteral("shortcuts: global ") + TdxShortcuts::format(TdxShortcuts::binding(m_settings, row)) +
                 QStringLiteral(" (") + TdxShortcuts::rawValue(id) +
                 QStringLiteral(") could not be registered - unticked"));
    TdxShortcuts::setGlobalFailed(row, true);
    if (TdxShortcuts::lockGlobal(row))
        return false;
    TdxShortcuts::setGlobal(m_settings, row, false);
    return true;
}

void StShortcutCenter::hotKeyPressed(int row)
{
    if (m_capturing || row < 0 || row >= TdxShortcuts::rows().size())
        return;
    const auto chord = TdxShortcuts::binding(m_settings, row);
    const bool away = QGuiApplication::applicationState() != Qt::ApplicationActive;
    run(TdxShortcuts::rows().at(row).id, chord ? vkOf(chord->key()) : 0, away);
}

void StShortcutCenter::modifierPressed(const QKeyEvent &event)
{
    // For a modifier key, modifiers() already holds the state after the press; a press that
    // came back from a screen reader's bus has the key's own modifier flipped out of it.
    const Qt::KeyboardModifiers own = event.key() == Qt::Key_Alt       ? Qt::AltModifier
                                      : event.key() == Qt::Key_Control ? Qt::ControlModifier
                                                                       : Qt::ShiftModifier;
    const Qt::KeyboardModifiers mods = (event.modifiers() & ~Qt::KeypadModifier) | own;
    const Qt::KeyboardModifiers triple = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    m_optionArmed = event.key() == Qt::Key_Alt && mods == Qt::AltModifier;
    m_tripleArmed = mods == triple || (m_tripleArmed && (mods & ~triple) == Qt::NoModifier);
}

void StShortcutCenter::keyReleased(const QKeyEvent &event, QWindow *window)
{
    if (m_capturing || event.isAutoRepeat())
        return;
    if (m_tripleArmed) {
        m_tripleArmed = m_optionArmed = false;
        if (meetingOn())
            run(TdxShortcuts::Id::focusControls, 0, false);
        return;
    }
    if (event.key() != Qt::Key_Alt || !m_optionArmed)
        return;
    m_optionArmed = false;
    if (keepsOwnKeys(window))
        return;
    if (!meetingOn()) {
        emit altTapped(window);
        return;
    }
    // A quick second tap does not undo the first.
    const double now = clock ? clock() : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    if (now - m_optionFiredAt < 0.5)
        return;
    m_optionFiredAt = now;
    run(TdxShortcuts::Id::keepControls, 0, false);
}

bool StShortcutCenter::keyPressed(const QKeyEvent &event, QWindow *window)
{
    if (m_capturing)
        return false;
    switch (event.key()) {
    case Qt::Key_Alt:
    case Qt::Key_Control:
    case Qt::Key_Shift:
        if (!event.isAutoRepeat())
            modifierPressed(event);
        return event.key() == Qt::Key_Alt && m_menuBar && !meetingOn() && m_menuBar->menuOpen(window);
    default:
        // Any other key, Meta among them, ends both gestures.
        m_optionArmed = m_tripleArmed = false;
    }
    if (m_shell && m_shell->preKey(event, window))
        return true;
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    const Qt::Key key = mods & Qt::ShiftModifier ? unshifted(Qt::Key(event.key())) : Qt::Key(event.key());
    // In a meeting Alt's letters are the meeting's; outside one they open the menus.
    if (mods == Qt::AltModifier && key >= Qt::Key_A && key <= Qt::Key_Z && m_menuBar && !meetingOn() && m_shell &&
        window == m_shell->mainWindow() && m_menuBar->menuLetter(QChar(u'A' + (key - Qt::Key_A)), window))
        return true;
    QKeyCombination pressed(mods, key);
    int row = TdxShortcuts::findActive(m_settings, pressed, meetingOn());
    // "+" sits on the "=" key, shifted: Ctrl with that key, shifted or not, is Ctrl++ unless
    // the chord pressed is bound itself.
    if (row < 0 && (key == Qt::Key_Equal || key == Qt::Key_Plus)) {
        pressed = QKeyCombination(mods & ~Qt::ShiftModifier, Qt::Key_Plus);
        row = TdxShortcuts::findActive(m_settings, pressed, meetingOn());
    }
    if (row < 0)
        return false;
    const TdxShortcuts::Row &entry = TdxShortcuts::rows().at(row);
    if (entry.id != TdxShortcuts::Id::popupNext && keepsOwnKeys(window))
        return false;
    if (!passesTextGate(pressed, entry.scope == Scope::chat))
        return false;
    // A held chord runs once; its repeats are swallowed.
    if (event.isAutoRepeat())
        return true;
    return run(entry.id, vkOf(key), false);
}

bool StShortcutCenter::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses reach the window first and its items after; the window's turn is the one.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        if (keyPressed(*static_cast<QKeyEvent *>(event), static_cast<QWindow *>(watched)))
            return true;
    } else if (event->type() == QEvent::KeyRelease && watched->isWindowType()) {
        keyReleased(*static_cast<QKeyEvent *>(event), static_cast<QWindow *>(watched));
    }
    return QObject::eventFilter(watched, event);
}
