/*
 * Fills the app's shared models with sample data for a named screen, then places the window and
 * reports its frame for the picture. prepare() sets session, user, route and page once; launch()
 * calls it again harmlessly and adds what needs the wired app. place() sizes and positions the
 * window, and writeRect() stores the frame in the file named by an environment variable.
 */
#include "ShShot.h"

#include "AppState.h"
#include "PgShot.h"
#include "PgWeb.h"
#include "ShAuthModel.h"
#include "ShDates.h"
#include "ShHomeModel.h"
#include "ShMain.h"
#include "ShMeetingsModel.h"
#include "ShPmi.h"
#include "ShThemeCenter.h"
#include "ShWindowGuard.h"
#include "StNavModel.h"
#include "StPages.h"
#include "TdxLog.h"
#include "TdxUser.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace {

// Lets prepare() run early and again from launch() without resetting the sample state.
bool g_prepared = false;

QString sampleName()
{
    return PgShot::person(PgShot::kUser).value(QStringLiteral("name")).toString();
}

QString sampleEmail()
{
    return PgShot::person(PgShot::kUser).value(QStringLiteral("email")).toString();
}

const QString kAcademy = QStringLiteral("Northfield Academy");

} // namespace

bool ShShot::prepared()
{
    return g_prepared;
}

QList<ShAgendaItem> ShShot::sampleMeetings()
{
    struct Row
    {
        int h, m;
        const char *topic;
        const char *id;
    };
    static const Row rows[] = {{9, 0, "Grade 7 Mathematics", "372 990 0572"},
                               {11, 30, "Science: Forces and motion", "481 205 7716"},
                               {15, 0, "Teachers' weekly meeting", "605 331 2948"}};
    const QDateTime midnight(QDate::currentDate(), QTime(0, 0));
    QList<ShAgendaItem> out;
    for (const Row &r : rows) {
        ShAgendaItem item;
        // Seconds after today's midnight: 11:30 is 11 * 3600 + 30 * 60 = 41400.
        item.start = midnight.addSecs(r.h * 3600 + r.m * 60);
        item.iso = ShDates::isoUtc(item.start);
        item.idFormatted = QString::fromLatin1(r.id);
        // Derived from idFormatted, as are the meta line and, through this id, the join link, so
        // the order of these assignments matters.
        item.meetingId = ShHomeModel::onlyDigits(item.idFormatted);
        item.topic = QString::fromLatin1(r.topic);
        item.meta = QStringLiteral("Meeting ID ") + item.idFormatted + QStringLiteral(" · 45 min");
        item.durationMin = 45;
        item.joinUrl = PgWeb::page(QStringLiteral("/j/") + item.meetingId);
        item.hostName = sampleName();
        out.append(item);
    }
    return out;
}

// No value for an id that is not a rail page, such as "join" or "settings"; prepare() then leaves
// the page as it is.
std::optional<int> ShShot::railPage(const QString &id)
{
    static const QHash<QString, int> pages = {{QStringLiteral("meetings"), 1},   {QStringLiteral("chat"), 23},
                                              {QStringLiteral("scheduler"), 4},  {QStringLiteral("contacts"), 5},
                                              {QStringLiteral("recordings"), 2}, {QStringLiteral("tasks"), 7},
                                              {QStringLiteral("whiteboards"), 6}};
    const auto it = pages.constFind(id);
    return it == pages.constEnd() ? std::nullopt : std::optional<int>(*it);
}

void ShShot::prepare(const QString &id)
{
    if (g_prepared)
        return;
    g_prepared = true;
    // The splash stays visible until the session is known, and would cover the picture.
    ShAuthModel::shared().setSessionKnown(true);
    AppState &app = AppState::shared();
    app.setToken(std::nullopt);
    // The signed-out screens return early, so the home model gets no sample data for them.
    if (id == u"welcome" || id == u"signin") {
        app.setUser(std::nullopt);
        app.setRoute(AppRoute::signIn());
        ShAuthModel::shared().setPane(id == u"signin" ? ShAuthModel::SignIn : ShAuthModel::Landing);
        return;
    }
    app.setUser(TdxUser{PgShot::kUser, sampleName(), sampleEmail(), {}});
    app.setOrgId(PgShot::kOrg);
    app.setOrgName(kAcademy);
    app.setOrgRole(QStringLiteral("OWNER"));
    app.setRoute(AppRoute::home());
    ShPmi pmi;
    pmi.meetingId = PgShot::kMeeting;
    pmi.idFormatted = QStringLiteral("372 990 0572");
    pmi.topic = sampleName() + QStringLiteral("'s personal meeting room");
    pmi.joinUrl = PgWeb::page(QStringLiteral("/j/") + PgShot::kMeeting);
    ShHomeModel &home = ShHomeModel::shared();
    home.shotSample(sampleName(), sampleEmail(), kAcademy, QStringLiteral("OWNER"), sampleMeetings(), pmi);
    if (const std::optional<int> page = railPage(id))
        home.shotPage(*page);
    if (id == u"activity")
        home.setActOpen(true);
    if (id == u"join")
        home.openJoin(QString(), sampleName());
    // The lower-case copy is only for matching; the page name is cut from the original id.
    // "Settings: Audio" matches the nine characters of "settings:" and yields "Audio", while a
    // bare "settings:" yields an empty page and opens nothing.
    const QString lower = id.toLower();
    QString page;
    if (lower == u"settings")
        page = QStringLiteral("general");
    else if (lower.startsWith(u"settings:"))
        page = id.mid(9).trimmed();
    // A negative index is raised to 0, so the first page is shown instead.
    if (!page.isEmpty())
        StNavModel::shared().show(std::max(StPages::index(page), 0));
}

void ShShot::launch(const QString &id)
{
    prepare(id);
    // The Meetings page's model is made with the app's wiring, after prepare() ran.
    if (id == u"meetings") {
        ShMeetingsModel::shared().setLoading(false);
        ShMeetingsModel::shared().fallbackFromMine();
    }
    ShThemeCenter::shared().start();
    TdxLog::line(QStringLiteral("picture mode: ") + id);
}

// Centred across, at the top: a 1200 wide frame in a free area 1440 wide starting at (0, 25) goes
// to (120, 25). A frame wider than the area starts at its left edge instead of off screen.
QPoint ShShot::origin(const QRect &free, QSize frame)
{
    return {free.left() + std::max(0, (free.width() - frame.width()) / 2), free.top()};
}

void ShShot::place(QWindow *window)
{
    // A full-screen window keeps its size, and no frame is written for it.
    if (!window || (window->windowStates() & Qt::WindowFullScreen))
        return;
    window->resize(kWidth, kHeight);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().constFirst();
    if (screen)
        window->setPosition(origin(screen->availableGeometry(), window->frameGeometry().size()));
    window->raise();
    window->requestActivate();
    // Written now, then after 1.5 and 3 seconds. The later calls ask the guard for the window
    // instead of keeping this pointer, which may be gone by then.
    writeRect(window);
    // Again once the window manager has settled the frame.
    for (const double delay : {1.5, 3.0})
        ShMain::later(delay, [] { writeRect(ShWindowGuard::shared().window()); });
}

// Gives "x,y,width,height" in whole numbers, with only y taken relative to the first screen: a
// frame at (120, 65) sized 1200 by 800, with that screen's top at 40, gives "120,25,1200,800".
QString ShShot::rectText(const QRectF &frame, const QRectF &firstScreen)
{
    const auto round = [](double v) {
        return QString::number(qint64(std::round(v)));
    };
    return round(frame.x()) + u',' + round(frame.y() - firstScreen.y()) + u',' + round(frame.width()) + u',' +
           round(frame.height());
}

void ShShot::writeRect(QWindow *window)
{
    const QString path = qEnvironmentVariable("TDX_SHOT_RECT");
    if (path.isEmpty() || !window || QGuiApplication::screens().isEmpty())
        return;
    QRectF first = QGuiApplication::screens().constFirst()->geometry();
    // The screen at the origin is preferred, since the list's first entry need not be there; that
    // entry is the fallback.
    for (QScreen *s : QGuiApplication::screens()) {
        if (s->geometry().topLeft() == QPoint(0, 0))
            first = s->geometry();
    }
    // QSaveFile replaces the target only on commit(), so a reader polling the path never finds a
    // half-written line.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(rectText(window->frameGeometry(), first).toUtf8());
    file.commit();
}
