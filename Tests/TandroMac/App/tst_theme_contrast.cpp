// Every text role of the theme over the background role it is drawn on reads at WCAG AA in
// light and in dark: 4.5:1, or 3:1 for large text (18 pt, or 14 pt bold).
#include "MtJoinLook.h"
#include "PgPal.h"
#include "SettingsStore.h"
#include "ShThemeState.h"
#include "StC.h"
#include "TdxRoles.h"
#include "TdxTheme.h"
#include "TestEnv.h"

#include <QColor>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

// Undoes the sRGB transfer curve for one component in the range 0 to 1. Dark values take the
// straight segment and the rest the power curve, so a mid component of 0.5 becomes ((0.5 + 0.055)
// / 1.055)^2.4, about 0.21, and not 0.5.
double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The three weights add up to 1, so white gives 1 and black gives 0. They apply to linear light,
// which is why each component passes through channel() first. Only red, green and blue are read.
double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The lighter colour always goes on top, so the order of the arguments does not matter and the
// result lies between 1 and 21. White with black gives (1 + 0.05) / (0 + 0.05) = 21; the 0.05 also
// keeps the divisor above zero for black.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

using Role = std::function<QColor(bool dark)>;

// A role of the shared theme, read in the given mode.
Role theme(QColor (*role)())
{
    // The role is kept as a function pointer and read only after the mode is set, so one table
    // entry serves both modes. Reading the colour while the table is built would freeze it in
    // whatever mode was current then. The mode stays set after the call.
    return [role](bool dark) {
        ShThemeState::set(dark, 0);
        return role();
    };
}

// A role of the join screens, which follow the colour-mode setting themselves.
Role join(QColor (*role)())
{
    // The mode travels as the text "dark" or "light" through the shared settings store, not
    // through ShThemeState. The value stays in the store after the call, until cleanupTestCase()
    // removes it.
    return [role](bool dark) {
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(dark ? "dark" : "light"));
        return role();
    };
}

// The white of the passcode and remote-control cards, the same in both modes.
const Role white = [](bool) { return QColor(Qt::white); };

// A 0xRRGGBB value as the views draw it through TdxTheme.mode().
Role mode(quint32 rgb)
{
    // The same value goes in for light and for dark, so any difference between the two results
    // comes from the mode set just before.
    return [rgb](bool dark) {
        ShThemeState::set(dark, 0);
        return TdxTheme::mode(rgb);
    };
}

// One line of the table: what the text is, and how to get its two colours. Ink and fill are
// functions and not colours because each is asked again per mode. Both must be set, as calling an
// empty std::function throws.
struct Pair
{
    // Points at a string literal, so it stays valid for the whole run. It becomes the first part
    // of the test row's title.
    const char *name;
    Role ink;
    Role fill;
    // Picks the 3:1 limit. The rows of the table leave it out, so they are all held to 4.5:1.
    bool large = false;
};

// Hands out one fixed list, so an index stored by the data function names the same pair when the
// test reads it back. The list is built on the first call, made once the tests are running, when
// the file-level `white` is already constructed.
const QList<Pair> &pairs()
{
    // Functions that already take the mode as a bool, such as StC::chipInkFor, go in as they are;
    // those without an argument need theme() or join() to set the mode for them. The last row uses
    // lambdas because palFor also wants a colour value. Pick the wrapper by where the role reads
    // its mode from: with the wrong one, the role may be measured twice in the same mode.
    static const QList<Pair> all = {
        {"page text on the card", theme(&TdxTheme::primaryInk), theme(&TdxTheme::card)},
        {"muted text on the card", theme(&TdxTheme::mutedInk), theme(&TdxTheme::card)},
        {"error text on the card", theme(&TdxTheme::errorInk), theme(&TdxTheme::card)},
        {"violet text on the card", theme(&TdxTheme::violetInk), theme(&TdxTheme::card)},
        {"button text on the brand fill", theme(&TdxTheme::brandInk), theme(&TdxTheme::brand)},
        {"row title on a raised panel", mode(0x16141F), theme(&TdxTheme::raised)},
        {"second text on a raised panel", mode(0x6E7680), theme(&TdxTheme::raised)},
        {"reminder label on the reminder card", mode(0x6E7680), mode(0xFFFFFE)},
        {"reminder topic on the reminder card", mode(0x16141F), mode(0xFFFFFE)},
        {"contact initials on their badge", &PgPal::avatarInkIn, &PgPal::avatarFillIn},
        {"device chip text on the chip", &StC::chipInkFor, &StC::chipFillFor},
        {"selected settings page on its fill", &StC::navSelectedInkFor, &StC::navSelectedFillFor},
        {"page text on a card", theme(&TdxRoles::pageInk), theme(&TdxRoles::panelFill)},
        {"strong page text on a card", theme(&TdxRoles::pageStrongInk), theme(&TdxRoles::panelFill)},
        {"muted page text on a card", theme(&TdxRoles::pageMutedInk), theme(&TdxRoles::panelFill)},
        {"second page text on a card", theme(&TdxRoles::pageSecondInk), theme(&TdxRoles::panelFill)},
        {"second page text on a hovered card", theme(&TdxRoles::pageSecondInk), theme(&TdxRoles::panelHoverFill)},
        {"a link on a card", theme(&TdxRoles::pageLinkInk), theme(&TdxRoles::panelFill)},
        {"a chip's text on its chip", theme(&TdxRoles::pageInk), theme(&TdxRoles::panelChip)},
        {"a notification's body on its card", theme(&TdxRoles::toastBodyInk), theme(&TdxRoles::panelFill)},
        {"another month's day in the day picker", theme(&TdxRoles::pageSecondInk), theme(&TdxRoles::homeCard)},
        {"a home tile's label on its glass", theme(&TdxRoles::homeInk), theme(&TdxRoles::homeGlass)},
        {"agenda text on the agenda card", theme(&TdxRoles::homeInk), theme(&TdxRoles::homeGlass)},
        {"agenda second text on the agenda card", theme(&TdxRoles::homeMutedInk), theme(&TdxRoles::homeGlass)},
        {"agenda text on the docked agenda", theme(&TdxRoles::homeInk), theme(&TdxRoles::homeDocked)},
        {"a meeting's title in the agenda", theme(&TdxRoles::agendaItemInk), theme(&TdxRoles::agendaItemFill)},
        {"an ended meeting's title in the agenda", theme(&TdxRoles::agendaEndedInk), theme(&TdxRoles::agendaItemFill)},
        {"a meeting's details in the agenda", theme(&TdxRoles::agendaLineInk), theme(&TdxRoles::agendaItemFill)},
        {"a Get started step on its card", theme(&TdxRoles::pageInk), theme(&TdxRoles::homeCard)},
        {"Get started's second text on its card", theme(&TdxRoles::pageSecondInk), theme(&TdxRoles::homeCard)},
        {"a utility card's body text", theme(&TdxRoles::pageBodyInk), theme(&TdxRoles::panelFill)},
        {"a failed check's line", theme(&TdxRoles::checkFailedInk), theme(&TdxRoles::panelFill)},
        {"a copied report's line", theme(&TdxRoles::doneInk), theme(&TdxRoles::panelFill)},
        {"a recordings button's text", theme(&TdxRoles::pageInk), theme(&TdxRoles::quietButton)},
        {"a picked recordings button's text", theme(&TdxRoles::pageInk), theme(&TdxRoles::toggledButton)},
        {"a combo box's text on its field", theme(&TdxRoles::pageInk), theme(&TdxRoles::fieldFill)},
        {"a meeting panel's text", theme(&TdxRoles::mtInk), theme(&TdxTheme::mtMenu)},
        {"a meeting panel's warning", theme(&TdxRoles::mtWarnInk), theme(&TdxTheme::mtMenu)},
        {"the pre-join card's title", join(&MtJoinLook::titleInk), join(&MtJoinLook::card)},
        {"the pre-join card's text", join(&MtJoinLook::ink), join(&MtJoinLook::card)},
        {"the pre-join card's muted text", join(&MtJoinLook::mutedInk), join(&MtJoinLook::card)},
        {"the pre-join card's second text", join(&MtJoinLook::secondInk), join(&MtJoinLook::card)},
        {"a device menu's header", join(&MtJoinLook::menuHeader), join(&MtJoinLook::menu)},
        {"a device menu's row", join(&MtJoinLook::ink), join(&MtJoinLook::menuHover)},
        {"a dropdown's text", join(&MtJoinLook::dropInk), join(&MtJoinLook::card)},
        {"the waiting room's text", join(&MtJoinLook::waitInk), join(&MtJoinLook::card)},
        {"the waiting room's title", join(&MtJoinLook::waitTitleInk), join(&MtJoinLook::card)},
        {"the passcode card's text", join(&MtJoinLook::passInk), white},
        {"the passcode card's second text", join(&MtJoinLook::passSecondInk), white},
        {"the passcode card's error", join(&MtJoinLook::passErrorInk), white},
        {"the feedback form's error", theme(&TdxRoles::formErrorInk), theme(&TdxRoles::formFill)},
        {"a meeting menu's text", theme(&TdxRoles::mtMenuInk), theme(&TdxTheme::mtMenu)},
        {"a meeting menu's quiet text", theme(&TdxTheme::mtQuietInk), theme(&TdxTheme::mtMenu)},
        {"the remote-control request's text", theme(&TdxRoles::rmCardBody), white},
        {"settings second text on the window", [](bool d) { return StC::palFor(0x6E7680, d); },
         [](bool d) { return StC::palFor(0xFFFFFE, d); }},
    };
    return all;
}

} // namespace

// Measures the table pair by pair in both modes. The formula has a test of its own, so when only a
// table row fails, the colours are the place to look.
class TestThemeContrast : public QObject
{
    Q_OBJECT

private slots:
    // Runs once after the last test. The roles leave behind the mode they were last asked for, so
    // both places that hold it are put back. The setting is removed, not written as "light", which
    // leaves the store without a value for it.
    void cleanupTestCase()
    {
        ShThemeState::set(false, 0);
        SettingsStore::shared().remove(QStringLiteral("general.colorMode"));
    }

    void textReadsOnItsBackground_data()
    {
        // The row carries the pair's index and not the pair, so Pair does not have to be a type
        // that QTest can store in a column.
        QTest::addColumn<int>("pair");
        QTest::addColumn<bool>("dark");
        for (int i = 0; i < pairs().size(); ++i) {
            // Each pair gives two rows, for instance "page text on the card, light" and "page text
            // on the card, dark", so a failure names the mode as well.
            for (const bool dark : {false, true})
                QTest::addRow("%s, %s", pairs()[i].name, dark ? "dark" : "light") << i << dark;
        }
    }

    void textReadsOnItsBackground()
    {
        QFETCH(int, pair);
        QFETCH(bool, dark);
        const Pair &p = pairs()[pair];
        // Ink and fill each set the mode for themselves, which lets a row mix sources: a join()
        // ink can stand over `white`, which ignores the mode. Both must be asked with the same
        // flag, or light text would be measured on a dark fill.
        const QColor ink = p.ink(dark);
        const QColor fill = p.fill(dark);
        const double ratio = contrast(ink, fill);
        const double needed = p.large ? 3.0 : 4.5;
        // The unrounded ratio is compared, while the message rounds to two places. A ratio of
        // 4.496 therefore fails although it is printed as 4.50.
        QVERIFY2(ratio >= needed, qPrintable(QStringLiteral("%1 on %2: %3:1, needs %4:1")
                                                 .arg(ink.name(), fill.name())
                                                 .arg(ratio, 0, 'f', 2)
                                                 .arg(needed)));
    }

    // The measure itself, on pairs whose ratios are known.
    void contrastOfKnownPairs_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // The two ends of the scale come first: 21 is the most that two colours can reach, and a
        // colour on itself gives 1.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor(0x6E7680) << QColor(0x6E7680) << 1.0;
        // Worked through: the lavender has a luminance of about 0.530, so 1.05 / 0.580 gives 1.81.
        // The brand colour below is much darker, about 0.112, and 1.05 / 0.162 gives 6.47.
        QTest::newRow("white on light lavender") << QColor(Qt::white) << QColor(0xC2B8FF) << 1.81;
        QTest::newRow("white on the brand") << QColor(Qt::white) << QColor(0x4A35FF) << 6.47;
    }

    void contrastOfKnownPairs()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The expected figures are rounded to two decimals, so an exact comparison would fail on
        // the last two rows.
        QVERIFY2(std::abs(contrast(a, b) - ratio) < 0.01, qPrintable(QString::number(contrast(a, b))));
        // Swapping the colours must not change the result, since callers may pass ink and fill in
        // either order.
        QCOMPARE(contrast(a, b), contrast(b, a));
    }
};

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included after it; without
// that the class has no meta-object to link with.
TANDRO_TEST_MAIN(TestThemeContrast)
#include "tst_theme_contrast.moc"
