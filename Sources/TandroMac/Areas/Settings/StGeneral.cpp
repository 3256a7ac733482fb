/*
 * Backs the General page: fixed lists of choices, the stored selection as a position in them, and
 * a few services around the log and login start. The choose methods write to the settings store,
 * and the index methods read it again on each call, so no selection is kept here. Only the
 * auto-start state is cached, and refreshAutoStart() brings it up to date.
 */
#include "StGeneral.h"

#include "GeneralSettings.h"
#include "SettingsStore.h"
#include "ShHomeModel.h"
#include "ShMain.h"
#include "ShThemeState.h"
#include "StLoginItem.h"
#include "TdxLog.h"
#include "TdxPaths.h"
#include "TdxTheme.h"

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

QString diagnosticCopy()
{
    return QDir::tempPath() + QStringLiteral("/Tandro diagnostic data.txt");
}

} // namespace

StGeneral &StGeneral::shared()
{
    // Allocated once and never deleted, so the reference stays valid until the process ends.
    static StGeneral *general = new StGeneral(SettingsStore::shared(), ShHomeModel::shared(), nullptr);
    return *general;
}

StGeneral *StGeneral::create(QQmlEngine *, QJSEngine *)
{
    StGeneral *g = &shared();
    // Without this the QML engine would take ownership and could delete the shared object that C++
    // code still uses.
    QJSEngine::setObjectOwnership(g, QJSEngine::CppOwnership);
    return g;
}

// Ids and labels are matched by position, so both lists must change together; the id is what gets
// stored.
QStringList StGeneral::modeIds()
{
    return {"light", "dark", "system"};
}
QStringList StGeneral::modeLabels()
{
    return {"Light", "Dark", "System setting"};
}
QStringList StGeneral::themeIds()
{
    return {"classic", "bloom", "agave", "rose"};
}
QStringList StGeneral::themeLabels()
{
    return {"Classic", "Bloom", "Agave", "Rose"};
}

QList<int> StGeneral::themeChrome()
{
    // Each theme's light chrome, as the theme paints it, for its tile.
    QList<int> out;
    // Masking removes the alpha byte, which would make the int negative for an opaque colour. The
    // loop limit has to match the number of theme ids for the tiles to line up.
    for (int theme = 0; theme < ShThemeState::kThemes; ++theme)
        out.append(int(TdxTheme::chromeFor(false, theme).rgb() & 0xFFFFFFu));
    return out;
}

QStringList StGeneral::toneNames()
{
    return {"Default skin tone", "Light skin tone",       "Medium-light skin tone",
            "Medium skin tone",  "Medium-dark skin tone", "Dark skin tone"};
}

QList<int> StGeneral::awayChoices()
{
    return {2, 5, 10, 15, 20, 30, 45, 60};
}

QStringList StGeneral::awayLabels()
{
    QStringList out;
    for (int m : awayChoices())
        out.append(QString::number(m) + QStringLiteral(" minutes"));
    return out;
}

int StGeneral::modeIndex() const
{
    // indexOf() gives -1 for an unknown value, which qMax raises to the first entry.
    return qMax(0, int(modeIds().indexOf(GeneralSettings::read(m_settings).colorMode)));
}

int StGeneral::themeIndex() const
{
    return qMax(0, int(themeIds().indexOf(GeneralSettings::read(m_settings).theme)));
}

int StGeneral::toneIndex() const
{
    const int tone = GeneralSettings::read(m_settings).skinTone;
    return tone >= 0 && tone <= 5 ? int(tone) : 0;
}

int StGeneral::awayIndex() const
{
    const int i = int(awayChoices().indexOf(GeneralSettings::read(m_settings).awayMinutes));
    // Position 3 is the 15-minute entry of awayChoices(), so this number must follow any change to
    // that list.
    return i >= 0 ? i : 3;
}

// Ignores an index outside the list and stores the id rather than the position, so reordering the
// list keeps a saved choice intact.
void StGeneral::chooseMode(int index, bool logIt)
{
    if (index < 0 || index >= modeIds().size())
        return;
    m_settings.set(GeneralSettings::kColorMode, QJsonValue(modeIds().at(index)));
    if (logIt)
        TdxLog::line(QStringLiteral("general: color mode ") + modeIds().at(index));
}

void StGeneral::chooseTheme(int index, bool logIt)
{
    if (index < 0 || index >= themeIds().size())
        return;
    m_settings.set(GeneralSettings::kTheme, QJsonValue(themeIds().at(index)));
    if (logIt)
        TdxLog::line(QStringLiteral("general: theme ") + themeIds().at(index));
}

void StGeneral::chooseAway(int index)
{
    if (index < 0 || index >= awayChoices().size())
        return;
    m_settings.set(GeneralSettings::kAwayMinutes, QJsonValue(awayChoices().at(index)));
}

// Removes the keys instead of writing an order, which leaves the default to whoever reads them.
void StGeneral::resetNavigationBar()
{
    m_settings.remove("general.navOrder");
    m_settings.remove("general.navMore");
    TdxLog::line(QStringLiteral("general: navigation bar reset to the default order"));
}

QString StGeneral::toneSuffix(int index)
{
    if (index < 1 || index > 5)
        return QString();
    // The skin tone modifiers run from U+1F3FB to U+1F3FF, so index 1 gives the lightest and 5 the
    // darkest. Index 0 has no modifier. Each lies beyond U+FFFF, so the returned string is two
    // UTF-16 units long.
    return QString::fromUcs4(std::u32string(1, char32_t(0x1F3FA + index)).data(), 1);
}

QString StGeneral::versionText()
{
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral("2.0") : v;
}

QString StGeneral::today()
{
    // Fixed English names keep the text independent of the system locale: month 3 and day 7 give
    // "Mar 7, " and the year.
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = QDate::currentDate();
    const int m = d.month();
    return QString::fromLatin1(m >= 1 && m <= 12 ? months[m - 1] : "Jan") + u' ' + QString::number(d.day()) +
           QStringLiteral(", ") + QString::number(d.year());
}

void StGeneral::openDiagnostics()
{
    const QString to = diagnosticCopy();
    // QFile::copy() refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(to);
    const QString from = TdxPaths::logFile();
    // A missing log or a failed copy leads to a short note in the same place, so the viewer has
    // something to open.
    if (!QFile::exists(from) || !QFile::copy(from, to)) {
        QFile out(to);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write("No diagnostic data has been recorded on this computer yet.\r\n");
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(to));
}

void StGeneral::clearLocalData()
{
    ShMain::run([&home = m_home] {
        home.setRecentIds({});
        home.saveDevicePrefs();
        home.setVisits({});
    });
    TdxLog::flush();
    QFile::remove(TdxPaths::logFile());
    QFile::remove(TdxPaths::logsDir() + QStringLiteral("/crash.log"));
    QFile::remove(diagnosticCopy());
    m_settings.set(GeneralSettings::kLastCleared, QJsonValue(today()));
    // Logged after the removals, since an earlier line would go with the deleted log.
    TdxLog::line(QStringLiteral("general: local app data cleared"));
}

// Emits only when the state differs from the cached one, so showing the page again causes no
// needless updates.
void StGeneral::refreshAutoStart()
{
    const bool on = StLoginItem::enabled();
    if (on != m_autoStart) {
        m_autoStart = on;
        emit autoStartChanged();
    }
}

void StGeneral::setAutoStart(bool on)
{
    if (StLoginItem::set(on)) {
        TdxLog::line(on ? QStringLiteral("general: auto-start on") : QStringLiteral("general: auto-start off"));
    } else {
        TdxLog::line(QStringLiteral("general: could not change the auto-start value"));
    }
    // Read back after success and failure alike, so the switch reflects the actual state and not
    // the requested one.
    refreshAutoStart();
}
