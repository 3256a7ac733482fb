/*
 * Keeps a tester's marks and notes for the checklist table, stores them as JSON and turns them
 * into a plain text report for the clipboard. m_state holds a mark by item id, and an id without
 * an entry reads as 0, not tried. A change of marks emits stateChanged, which runs publishAreas()
 * to refresh the rows, and is then saved. Counts and the report walk the ShCheckData table, not
 * m_state, so a saved id that the table lacks is kept in the file but not counted.
 */
#include "ShChecklistModel.h"

#include "AppState.h"
#include "GeneralSettings.h"
#include "Pasteboard.h"
#include "SettingsStore.h"
#include "ShA11y.h"
#include "ShCheckData.h"
#include "ShLogTail.h"
#include "ShSystem.h"
#include "ShText.h"
#include "SystemInfo.h"
#include "TdxLog.h"
#include "TdxPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>
#include <QScreen>
#include <QSysInfo>
#include <QThread>

#include <unistd.h>

namespace {

// Replaces hostLines() in the report while it is set; an empty function brings the host's own
// lines back.
std::function<QStringList()> g_systemLines;

QStringList hostLines(const SystemInfo &sys)
{
    QFile dmi(QStringLiteral("/sys/class/dmi/id/product_name"));
    QString model = dmi.open(QIODevice::ReadOnly) ? QString::fromUtf8(dmi.readAll()).trimmed() : QString();
    if (model.isEmpty())
        model = QStringLiteral("Computer");
    // The factors become double before they are multiplied, so the byte count cannot overflow an
    // integer. 4194304 pages of 4096 bytes, divided by 2^30, give 16, printed as "16 GB".
    const double gib = double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGESIZE)) / double(1ll << 30);
    QString screens = QStringLiteral("Screens: ") + QString::number(QGuiApplication::screens().size());
    // primaryScreen() is null when no screen is connected; the line then holds just the count.
    if (QScreen *main = QGuiApplication::primaryScreen())
        screens += QStringLiteral(" (main %1 x %2 @%3x)")
                       .arg(main->geometry().width())
                       .arg(main->geometry().height())
                       .arg(QString::asprintf("%.0f", main->devicePixelRatio()));
    return {QStringLiteral("System: ") + sys.osName() + u' ' + sys.osVersion(),
            QStringLiteral("Computer: ") + model + QStringLiteral(", ") + QSysInfo::currentCpuArchitecture() +
                QStringLiteral(", ") + QString::number(QThread::idealThreadCount()) + QStringLiteral(" cores, ") +
                QString::asprintf("%.0f", gib) + QStringLiteral(" GB"),
            screens};
}

// The sorted keys the file is written with come from QJsonObject itself.
QByteArray serialise(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

QString tildePath(const QString &path)
{
    const QString home = QDir::homePath();
    // The added slash stops a longer folder name from matching: with the home "/home/u",
    // "/home/u/a.log" becomes "~/a.log" while "/home/u2/a.log" stays whole.
    return path.startsWith(home + u'/') ? u'~' + path.mid(home.size()) : path;
}

} // namespace

ShChecklistModel::ShChecklistModel(QString file, QString logFile, const AppState &app, const SettingsStore &settings,
                                   std::function<const SystemInfo &()> system, std::function<Pasteboard &()> pasteboard,
                                   const ShA11y &a11y, QObject *parent)
    : QObject(parent)
    , m_file(std::move(file))
    , m_logFile(std::move(logFile))
    , m_app(app)
    , m_settings(settings)
    , m_system(std::move(system))
    , m_pasteboard(std::move(pasteboard))
    , m_a11y(a11y)
    , m_areas(new ShRowModel<AreaRow>(this))
{
    // One item model per area is made here, at the area's index, and kept. publishAreas() refills
    // these same objects, so the pointers in the area rows stay valid. m_areas is their parent and
    // deletes them.
    for (qsizetype i = 0; i < ShCheckData::areas().size(); ++i)
        m_areaItems << new ShRowModel<ItemRow>(m_areas);
    connect(this, &ShChecklistModel::stateChanged, this, &ShChecklistModel::publishAreas);
    load();
    // load() emits no signal, so the first rows have to be published by hand, after the saved
    // marks are in.
    publishAreas();
}

void ShChecklistModel::publishAreas()
{
    QList<AreaRow> areas;
    for (qsizetype at = 0; at < ShCheckData::areas().size(); ++at) {
        const ShCheckArea &a = ShCheckData::areas().at(at);
        QList<ItemRow> rows;
        for (const ShCheckItem &i : a.items)
            rows.append({i.id, i.text, m_state.value(i.id, 0)});
        // The items are filled before the area rows are replaced, so a view that reacts to a new
        // done count finds the matching marks already there.
        m_areaItems.at(at)->setRows(std::move(rows));
        areas.append({a.id, a.title, m_areaItems.at(at), done(a)});
    }
    m_areas->setRows(std::move(areas));
}

ShChecklistModel &ShChecklistModel::shared()
{
    static ShChecklistModel *instance = new ShChecklistModel(
        TdxPaths::appFile(QStringLiteral("checklist.json")), TdxPaths::logFile(), AppState::shared(),
        SettingsStore::shared(), &SystemInfo::shared, &Pasteboard::shared, ShA11y::shared(), nullptr);
    return *instance;
}

ShChecklistModel *ShChecklistModel::create(QQmlEngine *, QJSEngine *)
{
    ShChecklistModel *m = &shared();
    // Without this the QML engine could take ownership and delete an object that C++ code still
    // uses through shared().
    QJSEngine::setObjectOwnership(m, QJSEngine::CppOwnership);
    return m;
}

void ShChecklistModel::setSystemLines(std::function<QStringList()> lines)
{
    g_systemLines = std::move(lines);
}

void ShChecklistModel::load()
{
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject())
        return;
    const QJsonObject top = doc.object();
    const QJsonValue ticks = top.value(QStringLiteral("ticks"));
    if (ticks.isObject()) {
        const QJsonObject t = ticks.toObject();
        for (auto it = t.constBegin(); it != t.constEnd(); ++it) {
            if (!it.value().isDouble())
                continue;
            // The fraction is cut off before the check, and a number that is neither of the two
            // marks is dropped, so the item reads as not tried.
            const int mark = int(it.value().toDouble());
            if (mark == kWorks || mark == kProblem)
                m_state.insert(it.key(), mark);
        }
    }
    const QJsonValue notes = top.value(QStringLiteral("notes"));
    if (notes.isString())
        m_notes = notes.toString();
}

void ShChecklistModel::setNotes(const QString &notes)
{
    if (m_notes == notes)
        return;
    m_notes = notes;
    emit notesChanged();
}

void ShChecklistModel::setCopied(bool copied)
{
    if (m_copied == copied)
        return;
    m_copied = copied;
    emit copiedChanged();
}

void ShChecklistModel::toggle(const QString &id, int mark)
{
    // Choosing the mark an item already has takes it away; choosing the other one replaces it.
    if (m_state.value(id, 0) == mark)
        m_state.remove(id);
    else
        m_state.insert(id, mark);
    // The report on the clipboard no longer matches the marks.
    setCopied(false);
    emit stateChanged();
    save();
}

void ShChecklistModel::save() const
{
    QJsonObject ticks;
    for (auto it = m_state.constBegin(); it != m_state.constEnd(); ++it)
        ticks.insert(it.key(), it.value());
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves the earlier file whole.
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(serialise(QJsonObject{{QStringLiteral("ticks"), ticks}, {QStringLiteral("notes"), m_notes}}));
    f.commit();
}

void ShChecklistModel::reset()
{
    m_state.clear();
    setNotes(QString());
    setCopied(false);
    emit stateChanged();
    save();
    TdxLog::line(QStringLiteral("checklist: cleared"));
}

int ShChecklistModel::count(int mark) const
{
    int n = 0;
    for (const ShCheckArea &a : ShCheckData::areas()) {
        // With 98 items, 90 working and 1 with a problem, summary() gives "90 work, 1 problem, 7
        // not tried".
        for (const ShCheckItem &i : a.items)
            n += m_state.value(i.id, 0) == mark ? 1 : 0;
    }
    return n;
}

int ShChecklistModel::done(const ShCheckArea &area) const
{
    int n = 0;
    // An entry of either kind counts as done, so an item with a problem does too.
    for (const ShCheckItem &i : area.items)
        n += m_state.contains(i.id) ? 1 : 0;
    return n;
}

int ShChecklistModel::doneIn(int area) const
{
    const QList<ShCheckArea> &areas = ShCheckData::areas();
    return area >= 0 && area < areas.size() ? done(areas.at(area)) : 0;
}

QString ShChecklistModel::summary() const
{
    const int w = count(kWorks);
    const int p = count(kProblem);
    const int n = std::max(0, ShCheckData::total() - w - p);
    return QStringLiteral("%1 work, %2 problem%3, %4 not tried").arg(w).arg(p).arg(p == 1 ? "" : "s").arg(n);
}

QString ShChecklistModel::versionLine() const
{
    const SystemInfo &sys = m_system();
    return QStringLiteral("Tandro ") + ShSystem::versionText() + QStringLiteral("  ·  ") + sys.osName() + u' ' +
           sys.osVersion();
}

QString ShChecklistModel::report() const
{
    QStringList out;
    const QDateTime now = QDateTime::currentDateTime();
    // Minutes from UTC, with the sign printed apart so that the minutes part gets no minus of its
    // own: -12600 seconds give -210, printed as "-0330".
    const int offset = now.offsetFromUtc() / 60;
    out << QStringLiteral("Tandro for ") + m_system().platformName() + QStringLiteral(" - test report");
    out << QStringLiteral("Date: ") + QLocale(QLocale::C).toString(now, QStringLiteral("yyyy-MM-dd HH:mm")) +
               QString::asprintf(" %c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60, std::abs(offset) % 60);
    out << QStringLiteral("Tandro: ") + ShSystem::versionText() + QStringLiteral(" (build ?), ") +
               (QGuiApplication::desktopFileName().isEmpty() ? QStringLiteral("(no app id)")
                                                             : QGuiApplication::desktopFileName());
    out << (g_systemLines ? g_systemLines() : hostLines(m_system()));
    const AppState &app = m_app;
    out << QStringLiteral("Signed in: ") + (app.user() ? QStringLiteral("yes") : QStringLiteral("no"));
    out << QStringLiteral("In a meeting now: ") +
               (app.route().isMeeting() ? QStringLiteral("yes") : QStringLiteral("no"));
    out << QStringLiteral("Color mode: ") +
               GeneralSettings::read(m_settings).colorMode;
    const int w = count(kWorks);
    const int p = count(kProblem);
    const int t = ShCheckData::total();
    // An empty string in the list becomes a blank line when the parts are joined.
    out << QString()
        << QStringLiteral("RESULT: %1 work, %2 problem(s), %3 not tried (of %4)")
               .arg(w)
               .arg(p)
               .arg(std::max(0, t - w - p))
               .arg(t);
    if (p > 0) {
        out << QString() << QStringLiteral("PROBLEMS");
        for (const ShCheckArea &a : ShCheckData::areas()) {
            for (const ShCheckItem &i : a.items) {
                if (m_state.value(i.id, 0) == kProblem)
                    out << QStringLiteral("[!] ") + a.title + QStringLiteral(": ") + i.text;
            }
        }
    }
    const QString notes = m_notes.trimmed();
    if (!notes.isEmpty())
        out << QString() << QStringLiteral("NOTES") << notes;
    out << QString() << QStringLiteral("ALL ITEMS   [x] works   [!] problem   [ ] not tried");
    int number = 0;
    for (const ShCheckArea &a : ShCheckData::areas()) {
        out << QString() << QString::number(++number) + QStringLiteral(". ") + a.title;
        for (const ShCheckItem &i : a.items) {
            const int m = m_state.value(i.id, 0);
            out << (m == kWorks     ? QStringLiteral("[x] ")
                    : m == kProblem ? QStringLiteral("[!] ")
                                    : QStringLiteral("[ ] ")) +
                       i.text;
        }
    }
    const QStringList tail = ShLogTail::lines(m_logFile, ShLogTail::kReportWindow, kLogLines);
    // The heading gives the number of lines really read, not the number asked for.
    out << QString() << QStringLiteral("LAST %1 LOG LINES (%2)").arg(tail.size()).arg(tildePath(m_logFile));
    if (tail.isEmpty())
        out << QStringLiteral("(no log file yet)");
    // Log lines pass through redact() before they enter text that is meant to be pasted elsewhere.
    for (const QString &line : tail)
        out << ShLogTail::redact(line);
    return out.join(u'\n') + u'\n';
}

void ShChecklistModel::copyReport()
{
    // Saving first puts notes typed since the last tick into the file, so it agrees with the
    // copied report.
    save();
    const QString text = report();
    m_pasteboard().setText(text);
    setCopied(true);
    TdxLog::line(QStringLiteral("checklist: report copied (%1 work, %2 problems, %3 characters)")
                     .arg(count(kWorks))
                     .arg(count(kProblem))
                     .arg(ShText::graphemes(text)));
    m_a11y.say(QStringLiteral("Report copied"));
}
