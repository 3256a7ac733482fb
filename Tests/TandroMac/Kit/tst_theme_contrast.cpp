/*
 * Holds text colours against the backgrounds they are drawn on, and tests the contrast measure
 * itself. A colour is kept as a Role, a function from dark or light to a QColor, so one table
 * entry serves both modes. Roles built by theme() and mode() first set the shared ShThemeState and
 * then read the colour, so a read leaves its mode behind until cleanupTestCase() puts light back.
 * One pairs() list feeds both the data rows and the check, while a second test compares
 * Contrast::ratio() with known numbers.
 */
#include "Contrast.h"
#include "ShThemeState.h"
#include "TdxRoles.h"
#include "TdxTheme.h"
#include "TestEnv.h"

#include <QColor>
#include <QTest>

using Contrast::Pair;
using Contrast::Role;

namespace {

// A role of the shared theme, read in the given mode.
Role theme(QColor (*role)())
{
    // The lambda keeps only the pointer to the colour function, so no colour is read while the
    // table is built; it is looked up anew at each call.
    return [role](bool dark) {
        // role() takes no argument, so the mode has to be in the shared state before the call.
        // Swapped, the colour would belong to whatever mode the previous read left.
        ShThemeState::set(dark, 0);
        return role();
    };
}

// The white of the remote-control card, the same in both modes.
const Role white = [](bool) { return QColor(Qt::white); };

// A 0xRRGGBB value as the views draw it through TdxTheme.mode().
Role mode(quint32 rgb)
{
    return [rgb](bool dark) {
        // Set first, as in theme(): TdxTheme::mode() is given just the value, and the choice of
        // dark or light reaches it through the state.
        ShThemeState::set(dark, 0);
        return TdxTheme::mode(rgb);
    };
}

// The shared theme's text roles over their backgrounds; the pages' own palettes are checked
// beside their libraries.
const QList<Pair> &pairs()
{
    // Built once, on the first call, and returned by reference after that. An entry is a
    // description, the text and then its background; a new text colour is covered only once it has
    // an entry here.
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
        {"the feedback form's error", theme(&TdxRoles::formErrorInk), theme(&TdxRoles::formFill)},
        {"a meeting menu's text", theme(&TdxRoles::mtMenuInk), theme(&TdxTheme::mtMenu)},
        {"a meeting menu's quiet text", theme(&TdxTheme::mtQuietInk), theme(&TdxTheme::mtMenu)},
        {"the remote-control request's text", theme(&TdxRoles::rmCardBody), white},
    };
    return all;
}

} // namespace

class TestThemeContrast : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after the last test, also when one has failed.
    void cleanupTestCase() { ShThemeState::set(false, 0); }

    // QtTest runs this before the test of the same name, to make its rows.
    void textReadsOnItsBackground_data() { Contrast::addRows(pairs()); }

    // Called once for each row, and handed the full list every time, not a single pair.
    void textReadsOnItsBackground() { Contrast::check(pairs()); }

    // The measure itself, on pairs whose ratios are known.
    void contrastOfKnownPairs_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        // The ratio is (L1 + 0.05) / (L2 + 0.05) with the lighter luminance on top. White has 1
        // and black 0, so 1.05 / 0.05 = 21, the largest possible value.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        // Equal luminances cancel out, which gives the smallest possible value.
        QTest::newRow("same colour") << QColor(0x6E7680) << QColor(0x6E7680) << 1.0;
        // The lavender's luminance is about 0.530, so 1.05 / 0.580 = 1.81.
        QTest::newRow("white on light lavender") << QColor(Qt::white) << QColor(0xC2B8FF) << 1.81;
        // Here the luminance is about 0.1122, so 1.05 / 0.1622 = 6.47.
        QTest::newRow("white on the brand") << QColor(Qt::white) << QColor(0x4A35FF) << 6.47;
    }

    void contrastOfKnownPairs()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The table's ratios are rounded to two decimals and so up to 0.005 off, which the 0.01
        // allows for. The message shows the measured ratio when the row fails.
        QVERIFY2(std::abs(Contrast::ratio(a, b) - ratio) < 0.01, qPrintable(QString::number(Contrast::ratio(a, b))));
        // The order of the two colours must not matter: the lighter one goes on top whichever
        // argument it is.
        QCOMPARE(Contrast::ratio(a, b), Contrast::ratio(b, a));
    }
};

TANDRO_TEST_MAIN(TestThemeContrast)
#include "tst_theme_contrast.moc"
