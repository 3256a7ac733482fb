/*
 * Works out what the Accessibility page shows from fixed tables, nearly all of it in static
 * functions that keep no state. A row index from the page becomes a font, a colour or a zoom step,
 * and a stored value is turned back into its row. An index or value that matches nothing falls
 * back to a default or to the nearest row. Only the alert switches touch the settings: they are
 * read through SettingsSwitches, and restoring them removes their stored keys.
 */
#include "StA11y.h"

#include "CaptionSettings.h"
#include "CcModelStore.h"
#include "CcStyle.h"
#include "SettingsStore.h"
#include "TdxArt.h"

#include <QFontDatabase>
#include <QThread>

#include <cstdlib>

namespace {

using Scheme = TdxArt::CaptionScheme;
constexpr const auto &kSchemes = TdxArt::kCaptionSchemes;

struct Alert
{
    // Selects which alerts() call returns the row; rows of one card appear in table order.
    int card;
    // Appended to A11ySettings::kAlertPrefix to form the settings key, so changing an id cuts the
    // link to a choice the user has already stored.
    const char *id;
    const char *label;
    bool sep;
};

const Alert kAlerts[] = {
    {0, "joinLeave", "Participant has joined/left meeting (host only)", false},
    {0, "waitingRoom", "Participant has joined/left waiting room (host only)", false},
    {0, "hand", "Participant has raised/lowered hand (host only)", false},
    {0, "mutedByHost", "Audio muted by host", true},
    {0, "share", "Screen sharing started/stopped by a participant", false},
    {0, "captions", "Closed captioning is available", true},
    {0, "recording", "Recording started/stopped", true},
    {0, "myAudio", "My microphone muted/unmuted", false},
    {0, "myVideo", "My camera turned on/off", false},
    {0, "myHand", "My hand raised/lowered", false},
    {1, "imChat", "IM chat received", false},
    {1, "chatPublic", "Public in-meeting chat received", false},
    {1, "chatPrivate", "Private in-meeting chat received", false},
    {2, "remoteControl", "Remote control permission granted/revoked", false},
};

// Brings a row index into 0 to 7: -1 gives 0 and 12 gives 7. The colour functions index kSchemes
// with the result unchecked, so the table must hold at least eight schemes.
int clampScheme(int i)
{
    return std::clamp(i, 0, 7);
}

} // namespace

StA11y::StA11y(SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_alertSwitches(new SettingsSwitches(
          settings,
          [](const SettingsStore &s) {
              // Each value goes through alertOn() and not straight from the store, so a kind with
              // nothing stored still gets a value here.
              QList<std::pair<QString, QJsonValue>> values;
              for (const Alert &a : kAlerts) {
                  const QString kind = QString::fromLatin1(a.id);
                  values.append({A11ySettings::kAlertPrefix + kind, QJsonValue(A11ySettings::alertOn(s, kind))});
              }
              return values;
          },
          this))
{
}

StA11y *StA11y::create(QQmlEngine *, QJSEngine *)
{
    return new StA11y(SettingsStore::shared());
}

QList<int> StA11y::scales()
{
    return {80, 90, 100, 110, 125, 150, 175, 200};
}

QStringList StA11y::scaleItems()
{
    QStringList out;
    for (int s : scales())
        out.append(QString::number(s) + u'%');
    return out;
}

// Row 1 is the system row: it is shown under the name of the theme's own font, which captions
// use for it ("Segoe UI", its stored value, is missing on most systems).
QStringList StA11y::capFonts()
{
    QStringList fonts = CcStyle::fonts();
    // Row 1 is written without a size check, so CcStyle::fonts() must return at least two
    // families.
    fonts[1] = CcStyle::themeFamily();
    return fonts;
}

// Reads the unmodified CcStyle list, not capFonts(), so row 1 is stored under its fixed name and
// not under the theme font's. An index out of range also gives row 1.
QString StA11y::fontKey(int index)
{
    const QStringList &keys = CcStyle::fonts();
    return keys.at(index >= 0 && index < keys.size() ? index : 1);
}

// fontInstalled() is false for an index out of range, so at() is reached only with a valid row.
QString StA11y::previewFamily(int index)
{
    return index != 1 && fontInstalled(index) ? capFonts().at(index) : CcStyle::themeFamily();
}

QStringList StA11y::colorNames()
{
    QStringList out;
    for (const Scheme &s : kSchemes)
        out.append(QString::fromLatin1(s.name));
    return out;
}

// For 105, both 100 and 110 are 5 away; the strict comparison keeps the first, so the result is
// index 2. A value beyond the ends gets the end step: 1000 gives index 7.
int StA11y::scaleIndex(int percent)
{
    int result = 2;
    int best = 100000;
    const QList<int> steps = scales();
    for (int i = 0; i < steps.size(); ++i) {
        const int d = std::abs(steps[i] - percent);
        if (d < best) {
            result = i;
            best = d;
        }
    }
    return result;
}

QColor StA11y::capText(int index)
{
    return QColor(QRgb(kSchemes[clampScheme(index)].text));
}

QColor StA11y::capBack(int index)
{
    return QColor(QRgb(kSchemes[clampScheme(index)].back));
}

// Black caption text marks a scheme with a light background, which needs the darker set of
// translation ink; other text colours take the ink for dark backgrounds.
QColor StA11y::translationInk(int index)
{
    return QColor(QRgb(kSchemes[clampScheme(index)].text == TdxArt::kCaptionBlack ? TdxArt::kCaptionTranslationOnLight
                                                                                  : TdxArt::kCaptionTranslationOnDark));
}

// The stored name of the system row is not in capFonts() unless it is also the theme's font; the
// search then fails and ends on row 1, which is the right row for it. Unknown families land there
// too.
int StA11y::fontIndex(const QString &family)
{
    const qsizetype i = capFonts().indexOf(family);
    return i >= 0 ? int(i) : 1;
}

bool StA11y::fontInstalled(int index)
{
    const QStringList fonts = capFonts();
    return index == 1 || (index >= 0 && index < fonts.size() && QFontDatabase::families().contains(fonts.at(index)));
}

QVariantList StA11y::alerts(int card)
{
    QVariantList out;
    for (const Alert &a : kAlerts) {
        if (a.card == card)
            out.append(
                QVariantMap{{QStringLiteral("id"), QString::fromLatin1(a.id)},
                            {QStringLiteral("label"), QString::fromLatin1(a.label)},
                            {QStringLiteral("sep"), a.sep}});
    }
    return out;
}

// Removes the keys instead of writing values, so alertOn() decides again as if the user had never
// chosen.
void StA11y::restoreAlerts()
{
    for (const Alert &a : kAlerts)
        m_settings.remove(A11ySettings::kAlertPrefix + QLatin1String(a.id));
}

// The match is exact: "ur" gives a name, while "ur-PK" or "UR" gives an empty string, and
// showTip() then stays false.
QString StA11y::tipLanguage(const QString &code)
{
    if (code == u"ur")
        return QStringLiteral("Urdu");
    if (code == u"ar")
        return QStringLiteral("Arabic");
    if (code == u"hi")
        return QStringLiteral("Hindi");
    return {};
}

// The tip needs the first model to be selected, a second one in the catalogue to move to, and at
// least eight threads on this computer.
bool StA11y::showTip(const QString &code, int model)
{
    return !tipLanguage(code).isEmpty() && model == 0 && CcModelStore::catalogue().size() >= 2 &&
           QThread::idealThreadCount() > 7;
}
