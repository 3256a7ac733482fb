/*
 * Checks the look rules of the page controls: font weights, menu icons and row colours, button
 * tints and some fixed colours and sizes. The palette takes the colour mode from the settings and
 * the look takes its colours from the palette, so a case switches the mode with setDark() and
 * simply asks the look again. Menu rows are tested from plain entries and also from a JavaScript
 * array given to PgMenuRows, as a view would supply it. The mode lasts beyond a case, and the
 * cases that turn it dark end in light.
 */
#include "PgGlyph.h"
#include "PgLook.h"
#include "PgMenuIcons.h"
#include "PgPal.h"
#include "PgMenuRows.h"

#include "Appearance.h"
#include "SettingsStore.h"
#include "TestEnv.h"
#include "fake/FakeAppearance.h"

#include <QJSEngine>
#include <QTest>

#include <memory>

namespace {

// A glyph of 0 means the entry brings none of its own, which leaves the choice to its title.
PgMenuEntry entry(const QString &title, quint32 glyph = 0)
{
    PgMenuEntry e;
    e.title = title;
    e.glyph = glyph;
    return e;
}

// QColor::rgb() carries alpha in the top byte, for example 0xFF16141F. The mask leaves 0x16141F,
// which can be compared with a plain colour number.
quint32 rgb(const QColor &c)
{
    return c.rgb() & 0xFFFFFFu;
}

} // namespace

class TestPgControls : public QObject
{
    Q_OBJECT

    // The page kit's look over the process's settings, whose mode the cases set.
    std::unique_ptr<PgPal> m_pal;
    // Built on *m_pal, so it is declared after it and destroyed first.
    std::unique_ptr<PgLook> m_look;

    // Changes the stored setting and nothing else. The palette and the look are not rebuilt, so
    // they have to pick up the new mode by themselves.
    static void setDark(bool dark)
    {
        SettingsStore::shared().set(QStringLiteral("general.colorMode"),
                                    QJsonValue(dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }

private slots:
    void initTestCase()
    {
        TestEnv::installFake<FakeAppearance>();
        // Takes Appearance::shared as a function and not its result. The fake is installed before
        // the palette is built.
        m_pal = std::make_unique<PgPal>(SettingsStore::shared(), &Appearance::shared, nullptr);
        m_look = std::make_unique<PgLook>(*m_pal, nullptr);
    }

    // Weights go down to the nearest named step and not to the closest one: 499 is still Normal
    // although 500 is Medium, and 699 is still DemiBold. From 700 up it is Bold.
    void weights_data()
    {
        QTest::addColumn<int>("numeric");
        QTest::addColumn<int>("weight");
        QTest::newRow("0") << 0 << int(QFont::Normal);
        QTest::newRow("499") << 499 << int(QFont::Normal);
        QTest::newRow("500") << 500 << int(QFont::Medium);
        QTest::newRow("600") << 600 << int(QFont::DemiBold);
        QTest::newRow("699") << 699 << int(QFont::DemiBold);
        QTest::newRow("700") << 700 << int(QFont::Bold);
        QTest::newRow("900") << 900 << int(QFont::Bold);
    }

    void weights()
    {
        QFETCH(int, numeric);
        QFETCH(int, weight);
        QCOMPARE(PgLook::weight(numeric), weight);
        QCOMPARE(int(PgLook::font(14, numeric).weight()), weight);
    }

    // An entry's own glyph beats the default for its title. Titles must match exactly, including
    // case, and 0 means that no icon was found.
    void menuGlyphs_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<quint32>("own");
        QTest::addColumn<quint32>("glyph");
        QTest::newRow("rename by title") << "Rename" << 0u << 0xE8ACu;
        QTest::newRow("own glyph wins") << "Rename" << 0xE710u << 0xE710u;
        QTest::newRow("exact title only") << "rename" << 0u << 0u;
        QTest::newRow("unknown title") << "Export" << 0u << 0u;
        QTest::newRow("move to trash") << "Move to trash" << 0u << 0xE74Du;
    }

    void menuGlyphs()
    {
        QFETCH(QString, title);
        QFETCH(quint32, own);
        QFETCH(quint32, glyph);
        QCOMPARE(PgMenuIcons::glyph(own, title), glyph);
        // Pins the size of the table, so adding or removing a default icon means changing this
        // number too.
        QCOMPARE(PgMenuIcons::byTitle().size(), 16);
    }

    // A single entry with an icon is enough to open the column for the whole menu. The flag can
    // close it whatever the entries hold.
    void iconColumn()
    {
        QVERIFY(!PgLook::iconColumn({entry(QStringLiteral("Export")), entry(QStringLiteral("Share"))}, true));
        QVERIFY(PgLook::iconColumn({entry(QStringLiteral("Export")), entry(QStringLiteral("Rename"))}, true));
        QVERIFY(!PgLook::iconColumn({entry(QStringLiteral("Rename"))}, false));
        // Carries a glyph on purpose: a separator does not count, even with an icon of its own.
        PgMenuEntry separator = entry(QString(), 0xE710);
        separator.separator = true;
        QVERIFY(!PgLook::iconColumn({separator, entry(QStringLiteral("Export"))}, true));
    }

    void rowLooks()
    {
        setDark(false);
        // "Export" has no icon, yet with the column on its row still gets a symbol, drawn at
        // opacity 0.
        const PgMenuRowLook plain = m_look->rowLook(entry(QStringLiteral("Export")), true);
        QCOMPARE(plain.iconOpacity, 0.0); // an invisible placeholder
        QCOMPARE(plain.iconSymbol, QStringLiteral("circle"));
        QVERIFY(!plain.hasCheck);
        QCOMPARE(rgb(plain.titleColor), 0x16141Fu);

        const PgMenuRowLook rename = m_look->rowLook(entry(QStringLiteral("Rename")), true);
        QCOMPARE(rename.iconSymbol, QStringLiteral("pencil"));
        QCOMPARE(rename.iconOpacity, 1.0);

        PgMenuEntry checked = entry(QStringLiteral("By date"));
        checked.checked = true;
        QCOMPARE(m_look->rowLook(checked, false).checkSymbol,
                 QStringLiteral("largecircle.fill.circle"));
        // False is not the same as unset. An entry with checked set to false shows an empty circle
        // and has a check, while "Export" above, which never set it, has none.
        checked.checked = false;
        QCOMPARE(m_look->rowLook(checked, false).checkSymbol,
                 QStringLiteral("circle"));
        QVERIFY(m_look->rowLook(checked, false).hasCheck);

        PgMenuEntry danger = entry(QStringLiteral("Delete forever"));
        danger.danger = true;
        QCOMPARE(rgb(m_look->rowLook(danger, true).titleColor), 0xC22826u);
        QCOMPARE(rgb(m_look->rowLook(danger, true).iconColor), 0xC22826u);
        // The tint replaces the danger colour for the icon, and once it is reset below, the entry
        // is plain danger again for the dark check.
        danger.tint = QColor(0x2E9A57);
        QCOMPARE(rgb(m_look->rowLook(danger, true).iconColor), 0x2E9A57u);
        QCOMPARE(rgb(m_look->rowLook(danger, true).titleColor), 0xC22826u); // tint: icon only
        setDark(true);
        danger.tint.reset();
        QCOMPARE(rgb(m_look->rowLook(danger, true).titleColor), 0xFFAAA3u);
        // The entry was last set to unchecked, so this is the dark colour of the empty circle.
        QCOMPARE(rgb(m_look->rowLook(checked, false).checkColor), 0xC2B8FFu);
        setDark(false);
    }

    void menuRowsFromAView()
    {
        // Declared first so that it outlives the script values made from it.
        QJSEngine engine;
        const QJSValue entries = engine.evaluate(QStringLiteral(
            "[{ id: 1, title: 'Export' }, { id: 2, separator: true }, { id: 3, title: 'Star', checked: true }]"));
        PgMenuRows menu;
        menu.setLook(m_look.get());
        menu.setIcons(true);
        menu.setEntries(entries);
        // Refers to the menu's own model. The last check reads it again after setIcons(false)
        // without passing the entries anew, so the flag has to refresh the existing rows.
        const ShRowModel<PgMenuRowLook> &rows = *menu.rows();
        QCOMPARE(rows.count(), 3);
        QVERIFY(rows.rows().at(0).showIcons); // "Star" has a default icon
        QVERIFY(rows.rows().at(1).separator);
        QCOMPARE(rows.rows().at(2).iconSymbol, QStringLiteral("star"));
        // The script object has no "checked" property, which must arrive as unset and not as
        // false.
        QVERIFY(!rows.rows().at(0).hasCheck);
        QVERIFY(rows.rows().at(2).checked);
        menu.setIcons(false);
        QVERIFY(!rows.rows().at(0).showIcons);
    }

    // Pressed wins over hover, as the first row has both and expects 14 percent, not 7. Dark mode
    // turns the tint from black to white, and idle is the same black at alpha 0.
    void flatBody_data()
    {
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<bool>("hover");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<int>("alphaPercent");
        QTest::newRow("pressed light") << true << true << false << qRgb(0, 0, 0) << 14;
        QTest::newRow("pressed dark is white") << true << false << true << qRgb(255, 255, 255) << 14;
        QTest::newRow("hover") << false << true << false << qRgb(0, 0, 0) << 7;
        QTest::newRow("idle") << false << false << false << qRgb(0, 0, 0) << 0;
    }

    void flatBody()
    {
        QFETCH(bool, pressed);
        QFETCH(bool, hover);
        QFETCH(bool, dark);
        QFETCH(QRgb, color);
        QFETCH(int, alphaPercent);
        const QColor tint = PgLook::flatTintFor(pressed, hover, dark);
        QCOMPARE(tint.rgb() & 0xFFFFFFu, color & 0xFFFFFFu);
        // QColor stores alpha in whole steps, so 0.14 may come back slightly off. Rounding to a
        // percentage hides that.
        QCOMPARE(qRound(tint.alphaF() * 100), alphaPercent);
        QCOMPARE(PgLook::flatOpacity(false), 0.45);
        QCOMPARE(PgLook::flatOpacity(true), 1.0);
    }

    void fixedColours()
    {
        // The static fills below are read while the mode is dark, but they get no look to take it
        // from. The focus ring does follow the mode: 0xFFFFFF here and 0x16141F after the switch
        // to light.
        setDark(true);
        QCOMPARE(PgLook::switchTrack(true).rgb() & 0xFFFFFFu, 0x2E9A57u);
        QCOMPARE(PgLook::switchTrack(false).rgb() & 0xFFFFFFu, 0xC22826u);
        QCOMPARE(PgLook::primaryFill(false).rgb() & 0xFFFFFFu, 0x4A35FFu);
        QCOMPARE(PgLook::primaryFill(true).rgb() & 0xFFFFFFu, 0x3826D6u);
        QCOMPARE(PgLook::avatarFill(QString()).rgb() & 0xFFFFFFu, 0xD35400u);
        QCOMPARE(m_look->focusRing().rgb() & 0xFFFFFFu, 0xFFFFFFu);
        QCOMPARE(m_look->menuBackground().rgb() & 0xFFFFFFu, 0x262626u);
        setDark(false);
        QCOMPARE(m_look->focusRing().rgb() & 0xFFFFFFu, 0x16141Fu);
        // The knob travels 20 between its two ends, from 3 to 23.
        QCOMPARE(PgLook::switchKnobX(true), 23.0);
        QCOMPARE(PgLook::switchKnobX(false), 3.0);
        QCOMPARE(PgLook::switchValue(true), QStringLiteral("On"));
        // Converts points to pixels at 96 per inch: a size of 50 gives 15.75 points, and 15.75 *
        // 96 / 72 is 21.
        QCOMPARE(PgLook::avatarFont(50).pointSizeF() * 96.0 / 72.0, 21.0);
    }
};

TANDRO_TEST_MAIN(TestPgControls)
#include "tst_pg_controls.moc"
