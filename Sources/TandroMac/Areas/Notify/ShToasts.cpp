/*
 * Shows notification cards as separate Qt Quick windows stacked at the right edge of a screen.
 * show() builds a panel, gives the card its expiry and adds it to m_cards, which runs from oldest
 * to newest; layout() then places the whole stack. A repeating timer runs lifeTick(), which closes
 * cards that are due and stops the timer once the list is empty. Callers name a card by its
 * serial, because list positions shift when other cards close. open() closes the card first and
 * then acts on its kind.
 */
#include "ShToasts.h"

#include "NotifySettings.h"
#include "SettingsStore.h"
#include "ShMain.h"
#include "ShNotifyHost.h"
#include "ShTray.h"
#include "ShWindowGuard.h"
#include "TdxLog.h"
#include "TdxShot.h"
#include "Workspace.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

const QString kPanelQml = QStringLiteral("qrc:/qt/qml/Tandro/Notify/qml/ShToastPanel.qml");

// The card's rounded shape: without a compositor the panel's clear corners would show black.
QRegion cardShape(int width, int height)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width, height), 8, 8);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

ShToasts::ShToasts(Clock now, const ShWindowGuard &guard, const SettingsStore &settings, ShTray &tray,
                   std::function<Workspace &()> workspace, QObject *parent)
    : QObject(parent)
    , m_now(std::move(now))
    , m_guard(guard)
    , m_settings(settings)
    , m_tray(tray)
    , m_workspace(std::move(workspace))
{
    // A card moves off a text field that takes the keyboard while it shows.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::focusObjectChanged, this, [this] { layout(); });
}

// Brings the app forward without raising a window that the user has put away.
void ShToasts::activateApp() const
{
    QWindow *main = m_guard.window();
    if (main && ShWindowGuard::isShown(main))
        main->requestActivate();
}

ShToasts::~ShToasts()
{
    // The panels get no parent here, so this class must delete them. A QPointer whose panel is
    // already gone gives null, which delete accepts.
    for (const Card &card : std::as_const(m_cards))
        delete card.panel.data();
}

ShToasts &ShToasts::shared()
{
    // The instance is never deleted, so no panel is torn down during static destruction. The
    // workspace is passed as a function and looked up only when open() needs it.
    static ShToasts *instance = new ShToasts([] { return QDateTime::currentDateTimeUtc(); }, ShWindowGuard::shared(),
                                             SettingsStore::shared(), ShTray::shared(), &Workspace::shared, nullptr);
    return *instance;
}

int ShToasts::panelHeight(qreal fitting)
{
    // Rounding up keeps a fractional last row from being cut: a fitting height of 101.2 needs 102
    // pixels. A result below kMinFitting is not used as a height at all.
    const int height = static_cast<int>(std::ceil(fitting));
    return height < kMinFitting ? kFallbackHeight : height;
}

std::optional<QDateTime> ShToasts::expiryFor(int kind, bool sticky, const QDateTime &now)
{
    // No expiry means that lifeTick() skips the card and hover() leaves it alone, so it stays
    // until something closes it.
    if (sticky)
        return std::nullopt;
    return now.addSecs(kind == kUpcomingMeeting ? kMeetingLifeSec : kLifeSec);
}

// Frames come back in the order of the heights, newest first, with the newest nearest the bottom
// in the usual layout. If kEdge were 20 and kGap 10, a visible bottom at 900 and heights 80 and
// 100 would give tops 800 and 690.
QList<QRect> ShToasts::stack(const QRect &visible, const QList<int> &heightsNewestFirst, const QRect &avoid)
{
    const int x = visible.x() + visible.width() - kEdge - kWidth;
    const auto upFrom = [&](int bottom) {
        QList<QRect> frames;
        for (const int height : heightsNewestFirst) {
            const int top = bottom - height;
            frames.append(QRect(x, top, kWidth, height));
            bottom = top - kGap;
        }
        return frames;
    };
    // With no focused text field the rectangle to avoid is invalid, nothing counts as covered, and
    // the bottom right stack is taken at once.
    const auto covers = [&](const QList<QRect> &frames) {
        return avoid.isValid() &&
               std::any_of(frames.begin(), frames.end(), [&](const QRect &f) { return f.intersects(avoid); });
    };
    QList<QRect> frames = upFrom(visible.y() + visible.height() - kEdge);
    if (!covers(frames))
        return frames;
    const auto downFrom = [&](int top) {
        QList<QRect> frames;
        for (const int height : heightsNewestFirst) {
            frames.append(QRect(x, top, kWidth, height));
            top += height + kGap;
        }
        return frames;
    };
    // From the top right corner down, else just above the field, else just below it.
    if (const QList<QRect> down = downFrom(visible.y() + kEdge); !covers(down))
        return down;
    // The last frame is the highest one here, so testing its top alone tells whether the whole
    // stack fits below the visible top.
    if (const QList<QRect> above = upFrom(avoid.top() - kGap); !above.isEmpty() && above.last().top() >= visible.y())
        return above;
    // QRect::bottom() is the last row inside the rectangle, hence the 1: a field at top 100 with
    // height 30 has bottom 129, and the cards start kGap below 130.
    return downFrom(avoid.bottom() + 1 + kGap);
}

// The text field of the app's focused window that has the keyboard, on the screen.
QRect ShToasts::focusedInput()
{
    auto *window = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow());
    QQuickItem *item = window ? window->activeFocusItem() : nullptr;
    // inherits() also matches types derived from these two, such as the Controls text fields and
    // text areas. Any other focus item gives an invalid rectangle, which stack() ignores.
    if (!item || !(item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")))
        return {};
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return QRect(window->mapToGlobal(r.topLeft().toPoint()), r.size().toSize());
}

qsizetype ShToasts::indexOf(int serial) const
{
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        if (m_cards[i].serial == serial)
            return i;
    }
    return -1;
}

QQmlEngine *ShToasts::engine() const
{
    // An engine set in m_engine wins over the main window's. With neither, makePanel() logs the
    // failure and show() adds no card.
    if (m_engine)
        return m_engine;
    QWindow *main = m_guard.window();
    return main ? qmlEngine(main) : nullptr; // qmlEngine() does not take a null object
}

QQuickWindow *ShToasts::makePanel(int serial, int kind, const QString &title, const QString &sender,
                                  const QString &preview, int *height)
{
    QQmlEngine *qml = engine();
    if (!qml) {
        TdxLog::line(QStringLiteral("notifications: no view engine for the card"));
        return nullptr;
    }
    // The caller owns the created object, so it outlives this local component. The texts go in as
    // initial properties, before creation completes, so the fitting height read below already
    // reflects them.
    QQmlComponent component(qml, QUrl(kPanelQml));
    QObject *made = component.createWithInitialProperties({{QStringLiteral("toasts"), QVariant::fromValue(this)},
                                                           {QStringLiteral("serial"), serial},
                                                           {QStringLiteral("kind"), kind},
                                                           {QStringLiteral("cardTitle"), title},
                                                           {QStringLiteral("sender"), sender},
                                                           {QStringLiteral("preview"), preview}});
    auto *panel = qobject_cast<QQuickWindow *>(made);
    if (!panel) {
        // The root object may exist without being a window, so it is deleted here; if creation
        // failed, it is null and the delete does nothing.
        delete made;
        TdxLog::line(QStringLiteral("notifications: the card could not be built - ") + component.errorString());
        return nullptr;
    }
    *height = panelHeight(panel->property("fittingHeight").toReal());
    panel->resize(kWidth, *height);
    panel->setMask(cardShape(kWidth, *height));
    return panel;
}

void ShToasts::show(int kind, const QString &id, const QString &title, const QString &sender, const QString &preview)
{
    if (TdxShot::active())
        return;
    // A card with the same kind and id is replaced, not doubled. The serials are collected first
    // because close() removes entries from the list being walked.
    QList<int> same;
    for (const Card &card : std::as_const(m_cards)) {
        if (card.kind == kind && card.id == id)
            same.append(card.serial);
    }
    for (const int serial : std::as_const(same))
        close(serial);
    // The first entry is the oldest. Closing down to one below kMaxCards leaves room for the new
    // card.
    while (m_cards.size() >= kMaxCards)
        close(m_cards.constFirst().serial);

    const int serial = ++m_nextSerial;
    Card card;
    card.serial = serial;
    card.kind = kind;
    card.id = id;
    card.panel = makePanel(serial, kind, title, sender, preview, &card.height);
    if (!card.panel)
        return;
    const bool sticky = NotifySettings::read(m_settings).sticky;
    // The sticky setting is read once per card, so changing it later does not alter the expiry of
    // cards already on show.
    card.expireAt = expiryFor(kind, sticky, m_now());
    // The card must be in the list before layout(), which places only listed cards, and layout()
    // comes before show() so that the panel appears in its final place.
    m_cards.append(card);
    layout();
    card.panel->show();
    card.panel->raise();
    startTimer();
    TdxLog::line(QStringLiteral("notifications: card shown (kind %1)").arg(kind));
    emit cardsChanged();
}

void ShToasts::close(int serial)
{
    const qsizetype at = indexOf(serial);
    if (at < 0)
        return;
    // The card leaves the list before its panel hides, so a layout() set off by a focus change
    // meanwhile cannot place it again. deleteLater() allows for a call that comes from the panel's
    // own handler.
    const QPointer<QQuickWindow> panel = m_cards.takeAt(at).panel;
    if (panel) {
        panel->hide();
        panel->deleteLater();
    }
    layout();
    emit cardsChanged();
}

void ShToasts::closeAll()
{
    // The list is emptied first, so code that runs while the panels hide already sees no cards.
    const QList<Card> gone = std::exchange(m_cards, {});
    for (const Card &card : gone) {
        if (card.panel) {
            card.panel->hide();
            card.panel->deleteLater();
        }
    }
    stopTimer();
    if (!gone.isEmpty())
        emit cardsChanged();
}

void ShToasts::hover(int serial, bool over)
{
    const qsizetype at = indexOf(serial);
    if (at < 0)
        return;
    Card &card = m_cards[at];
    card.hover = over;
    if (over || !card.expireAt)
        return;
    // Leaving the card only ever lengthens its life. If kAfterHoverSec were 5, a card with 2
    // seconds left would get 5, and one with 9 left would keep 9.
    const QDateTime least = m_now().addSecs(kAfterHoverSec);
    if (*card.expireAt < least)
        card.expireAt = least;
}

void ShToasts::lifeTick()
{
    const QDateTime now = m_now();
    QList<int> expired;
    for (const Card &card : std::as_const(m_cards)) {
        // A hovered card stays even past its expiry; when the pointer leaves, hover() sets a new
        // one.
        if (card.expireAt && !card.hover && *card.expireAt <= now)
            expired.append(card.serial);
    }
    for (const int serial : std::as_const(expired))
        close(serial);
    if (m_cards.isEmpty())
        stopTimer();
}

bool ShToasts::canOpenRecordings(int kind) const
{
    return kind == kLocalRecordingReady || m_host != nullptr;
}

void ShToasts::open(int serial)
{
    const qsizetype at = indexOf(serial);
    if (at < 0)
        return;
    // Kind and id are copied because close() removes the card and makes the index stale. A card
    // with an empty id just closes.
    const int kind = m_cards[at].kind;
    const QString id = m_cards[at].id;
    close(serial);
    if (id.isEmpty())
        return;
    if (kind == kLocalRecordingReady) {
        // For a local recording the id is a file path, and the file may have been moved or deleted
        // since the card appeared.
        if (QFileInfo(id).isFile())
            m_workspace().open(QUrl::fromLocalFile(id));
        else
            TdxLog::line(QStringLiteral("notifications: the local recording's file is gone"));
    } else if (kind == kRecordingReady) {
        activateApp();
        if (m_host)
            m_host->openRecording(id);
    } else if (kind > 89) {
        // Kinds above 89 that are not recordings name no chat, so chatOpened is not sent for them.
        m_tray.show();
    } else if (kind >= 0) {
        // activateApp() does nothing while the main window is not shown, so the tray's show() has
        // to come first.
        m_tray.show();
        activateApp();
        emit chatOpened(kind, id);
    }
}

bool ShToasts::appHidden()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible() || (window->windowStates() & Qt::WindowMinimized))
            continue;
        // Only windows that can be the main window count; card panels and menus cannot.
        if (window->flags() & Qt::WindowDoesNotAcceptFocus)
            continue;
        // type() is compared for equality because popups, tools and tooltips also carry the
        // Qt::Window bit and would pass a bit test.
        if (window->type() != Qt::Window && window->type() != Qt::Dialog)
            continue;
        return false;
    }
    return true;
}

QScreen *ShToasts::screen() const
{
    // Falls back from the main window's screen to the primary one, then to the first listed; null
    // makes layout() leave the panels where they are.
    if (QWindow *main = m_guard.window()) {
        if (main->screen())
            return main->screen();
    }
    if (QScreen *primary = QGuiApplication::primaryScreen())
        return primary;
    const QList<QScreen *> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.constFirst();
}

void ShToasts::layout()
{
    if (m_cards.isEmpty())
        return;
    QScreen *target = screen();
    if (!target)
        return;
    QList<int> heights;
    // stack() wants the newest first, so the list is read backwards. The loop below reverses the
    // index to match: with three cards, frame 0 belongs to m_cards[2].
    for (auto it = m_cards.crbegin(); it != m_cards.crend(); ++it)
        heights.append(it->height);
    const QList<QRect> frames = stack(target->availableGeometry(), heights, focusedInput());
    for (qsizetype i = 0; i < frames.size(); ++i) {
        const Card &card = m_cards[m_cards.size() - 1 - i];
        if (card.panel) {
            card.panel->setScreen(target);
            card.panel->setGeometry(frames[i]);
        }
    }
}

void ShToasts::startTimer()
{
    // show() calls this for each card, so a running timer is kept and its rhythm is not restarted.
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(kLifeTickMs);
    // The QPointer lets the inner call notice that this object has gone, should ShMain::run()
    // carry it out later.
    connect(m_timer, &QTimer::timeout, this, [self = QPointer<ShToasts>(this)] {
        ShMain::run([self] {
            if (self)
                self->lifeTick();
        });
    });
    m_timer->start();
}

void ShToasts::stopTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    // lifeTick() can get here from the timer's own timeout signal, so the timer must not be
    // deleted on the spot. Clearing the pointer lets startTimer() make a new one.
    m_timer->deleteLater();
    m_timer = nullptr;
}
