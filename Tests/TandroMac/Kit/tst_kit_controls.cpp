/*
 * Checks the rules that choose colours, strengths, texts and sizes for the kit's controls, mostly
 * by calling plain functions with table rows and without opening a window. Some functions take the
 * mode as an argument, while others read it from ShThemeState, so tests of the latter set the
 * theme before they read a value. Those tests end in the light classic theme because the state is
 * shared with the tests that run after them.
 */
#include "ShControlLook.h"
#include "ShRoundFill.h"
#include "ShThemeState.h"
#include "ShVeil.h"
#include "TdxTheme.h"

#include "TestEnv.h"

#include <QTest>

class TestControls : public QObject
{
    Q_OBJECT

private slots:
    // The rows fix the precedence: disabled beats pressed, and pressed beats hover.
    void veilOpacity_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("over");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("idle") << true << false << false << 0.0;
        QTest::newRow("hover") << true << false << true << 0.07;
        // The press strength replaces the hover strength and is not added to it, so the result is
        // 0.14 and not 0.21.
        QTest::newRow("press wins over hover") << true << true << true << 0.14;
        QTest::newRow("disabled hovered") << false << false << true << 0.0;
        QTest::newRow("disabled pressed") << false << true << true << 0.0;
    }

    void veilOpacity()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, pressed);
        QFETCH(bool, over);
        QFETCH(qreal, expected);
        // 0.07 and 0.14 are the hover and press strengths handed in; the function picks one of
        // them or zero.
        QCOMPARE(ShVeil::opacity(enabled, pressed, over, 0.07, 0.14), expected);
    }

    // The pressed veil is used only when the control is pressed and the variant really holds a
    // colour. In the other cases the ordinary veil stays.
    void veilColor()
    {
        const QColor veil(Qt::black);
        const QColor pressedVeil(Qt::red);
        QCOMPARE(ShVeil::color(true, veil, QVariant()), veil);                   // no pressed veil
        // A variant made from nullptr counts as valid, unlike an empty QVariant, so testing
        // validity alone would not catch this case.
        QCOMPARE(ShVeil::color(true, veil, QVariant::fromValue(nullptr)), veil); // null from a view
        QCOMPARE(ShVeil::color(true, veil, QVariant(pressedVeil)), pressedVeil);
        QCOMPARE(ShVeil::color(false, veil, QVariant(pressedVeil)), veil);
    }

    // Veils are written as alpha, red, green, blue. On chrome the colour carries its own strength,
    // so hover and press are 1.0: 0x12000000 is black at 18/255, about 7 percent. The plain veils
    // are opaque, and the strengths 0.07 and 0.14 thin them.
    void headerVeil_data()
    {
        QTest::addColumn<bool>("chrome");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("theme");
        QTest::addColumn<quint32>("veil");
        QTest::addColumn<quint32>("pressed"); // 0: none
        QTest::addColumn<qreal>("hover");
        QTest::addColumn<qreal>("press");
        QTest::newRow("chrome light classic") << true << false << 0 << 0x12000000u << 0x24000000u << 1.0 << 1.0;
        // Theme 1 in light mode takes the same white veils as the dark chrome row, so the veil
        // does not follow the dark flag alone.
        QTest::newRow("chrome light bloom") << true << false << 1 << 0x1FFFFFFFu << 0x2EFFFFFFu << 1.0 << 1.0;
        QTest::newRow("chrome dark classic") << true << true << 0 << 0x1FFFFFFFu << 0x2EFFFFFFu << 1.0 << 1.0;
        QTest::newRow("plain light") << false << false << 2 << 0xFF000000u << 0u << 0.07 << 0.14;
        QTest::newRow("plain dark") << false << true << 0 << 0xFFFFFFFFu << 0u << 0.07 << 0.14;
    }

    void headerVeil()
    {
        QFETCH(bool, chrome);
        QFETCH(bool, dark);
        QFETCH(int, theme);
        QFETCH(quint32, veil);
        QFETCH(quint32, pressed);
        QFETCH(qreal, hover);
        QFETCH(qreal, press);
        const ShVeil::Look s = ShVeil::header(chrome, dark, theme);
        QCOMPARE(s.veil.rgba(), veil);
        // Zero can stand for "none" in the table because no row expects a fully transparent black
        // as its pressed veil.
        QCOMPARE(s.pressedVeil.has_value(), pressed != 0);
        // The optional is read only when it holds a value; its presence has already been compared
        // above.
        if (s.pressedVeil)
            QCOMPARE(s.pressedVeil->rgba(), pressed);
        QCOMPARE(s.hover, hover);
        QCOMPARE(s.press, press);
        // The disabled opacity is the same 0.4 in each row, so it has no column.
        QCOMPARE(s.disabledOpacity, 0.4);
    }

    // Colours here are 24-bit red, green and blue, without alpha. Each severity has a mark and a
    // fill for both modes, while its symbol does not depend on the mode.
    void severities_data()
    {
        QTest::addColumn<int>("severity");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<quint32>("markLight");
        QTest::addColumn<quint32>("markDark");
        QTest::addColumn<quint32>("fillLight");
        QTest::addColumn<quint32>("fillDark");
        QTest::newRow("informational") << int(ShSeverity::Informational) << "info.circle.fill" << 0x5D4AFFu << 0xC2B8FFu
                                       << 0xF9F9F9u << 0x272727u;
        QTest::newRow("warning") << int(ShSeverity::Warning) << "exclamationmark.triangle.fill" << 0x9D5D00u
                                 << 0xFCE100u << 0xFFF4CEu << 0x433519u;
        QTest::newRow("error") << int(ShSeverity::Error) << "xmark.circle.fill" << 0xC42B1Cu << 0xFF99A4u << 0xFDE7E9u
                               << 0x442726u;
        QTest::newRow("success") << int(ShSeverity::Success) << "checkmark.circle.fill" << 0x0F7B0Fu << 0x6CCB5Fu
                                 << 0xDFF6DDu << 0x393D1Bu;
    }

    void severities()
    {
        QFETCH(int, severity);
        QFETCH(QString, symbol);
        QFETCH(quint32, markLight);
        QFETCH(quint32, markDark);
        QFETCH(quint32, fillLight);
        QFETCH(quint32, fillDark);
        QCOMPARE(ShControlLook::severitySymbol(severity), symbol);
        // rgb() reports alpha as 0xFF, so the mask removes those top bits before the comparison
        // with the table's 24-bit value.
        QCOMPARE(ShControlLook::severityMarkFor(severity, false).rgb() & 0xFFFFFFu, markLight);
        QCOMPARE(ShControlLook::severityMarkFor(severity, true).rgb() & 0xFFFFFFu, markDark);
        QCOMPARE(ShControlLook::severityFillFor(severity, false).rgb() & 0xFFFFFFu, fillLight);
        QCOMPARE(ShControlLook::severityFillFor(severity, true).rgb() & 0xFFFFFFu, fillDark);
    }

    void infoBarPadding()
    {
        QCOMPARE(ShControlLook::infoTrailingPad(false), 14.0);
        QCOMPARE(ShControlLook::infoTrailingPad(true), 4.0);
        // infoBorder() and infoText() take no mode, so the theme has to be set before they are
        // called.
        ShThemeState::set(true, 0);
        // QColor stores alpha in whole steps, so a fraction such as 0.1 may not come back exactly.
        // Rounding to whole percent makes the comparison steady.
        QCOMPARE(std::round(ShControlLook::infoBorder().alphaF() * 100), 10.0);
        QCOMPARE(ShControlLook::infoText(), QColor(Qt::white));
        ShThemeState::set(false, 0);
        QCOMPARE(std::round(ShControlLook::infoBorder().alphaF() * 100), 6.0);
        QCOMPARE(ShControlLook::infoText().rgb() & 0xFFFFFFu, 0x1B1B1Bu);
    }

    // The hint depends on the glyph alone. A glyph without a meaning of its own, or a null from a
    // view, gives an empty string.
    void menuHint_data()
    {
        QTest::addColumn<QVariant>("glyph");
        QTest::addColumn<QString>("hint");
        QTest::newRow("browser") << QVariant(0xE8A7) << "Opens in your browser";
        QTest::newRow("download") << QVariant(0xE896) << "Opens the download page";
        QTest::newRow("submenu") << QVariant(0xE76C) << "Opens a submenu";
        QTest::newRow("other glyph") << QVariant(0xE710) << "";
        QTest::newRow("none") << QVariant::fromValue(nullptr) << "";
    }

    void menuHint()
    {
        QFETCH(QVariant, glyph);
        QFETCH(QString, hint);
        QCOMPARE(ShControlLook::menuHint(glyph), hint);
    }

    void menuRowColours()
    {
        ShThemeState::set(true, 0);
        QCOMPARE(ShControlLook::menuHover(true).rgb() & 0xFFFFFFu, 0x2D2D2Du);
        // A row that is not hovered gets a fully transparent colour, so only the alpha matters
        // here.
        QCOMPARE(ShControlLook::menuHover(false).alpha(), 0);
        QCOMPARE(ShControlLook::menuTrailing().rgb() & 0xFFFFFFu, 0xA6A6A6u);
        QCOMPARE(ShControlLook::checkEdge(false).rgb() & 0xFFFFFFu, 0x6B6B6Bu);
        // The checked edge is the brand colour itself, compared whole, while the unchecked edge is
        // a grey of the dark mode.
        QCOMPARE(ShControlLook::checkEdge(true), TdxTheme::brand());
        QVERIFY(!ShControlLook::menuRuns(false));
        ShThemeState::set(false, 0);
        QCOMPARE(ShControlLook::checkValue(true), QStringLiteral("on"));
        QCOMPARE(ShControlLook::checkValue(false), QStringLiteral("off"));
    }

    // Hits follow the drawn shape and not the item's rectangle. With radius 10 the corner's centre
    // is (10, 10), and the point (1, 1) lies about 12.7 away from it, so it misses. With radius 0
    // the same point hits.
    void roundedHitArea()
    {
        ShRoundFill fill;
        fill.setSize(QSizeF(40, 20));
        fill.setRadius(10);
        QVERIFY(fill.contains(QPointF(20, 10)));
        QVERIFY(!fill.contains(QPointF(1, 1))); // outside the rounded corner
        fill.setRadius(0);
        QVERIFY(fill.contains(QPointF(1, 1)));
        // The rectangle is inset by half the line width on each side, so a 2-wide line stays
        // inside: 20 by 20 becomes 18 by 18, starting at (1, 1).
        QCOMPARE(ShRoundFill::edgeRect(QRectF(0, 0, 20, 20), 2), QRectF(1, 1, 18, 18));
    }

    // Without a fixed size the extent is the text's 60 plus padding of 12 on both sides, which is
    // 84. A null and an undefined value both mean "not fixed".
    void labelExtent_data()
    {
        QTest::addColumn<QVariant>("fixed");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("sized by the text keeps padding") << QVariant::fromValue(nullptr) << 60.0 + 2 * 12;
        QTest::newRow("fixed drops padding") << QVariant(120.0) << 120.0;
        QTest::newRow("undefined") << QVariant() << 84.0;
    }

    void labelExtent()
    {
        QFETCH(QVariant, fixed);
        QFETCH(qreal, expected);
        QCOMPARE(ShControlLook::labelExtent(fixed, 60, 12), expected);
    }
};

TANDRO_TEST_MAIN(TestControls)
#include "tst_kit_controls.moc"
