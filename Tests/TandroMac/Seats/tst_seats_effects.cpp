// The camera effects' choices as a person meets them in Settings: each effect tile shows the
// picture the engine draws for it, and the built-in backgrounds are listed and can be chosen.
// Beside them, help lines of the neighbouring pages that the same window shows.

#include "Seat.h"
#include "SeatWorld.h"
#include "TestEnv.h"

#include <QImage>
#include <QSet>
#include <QFileInfo>
#include <QTest>

#include <memory>

class TestSeatsEffects : public QObject
{
    Q_OBJECT
    std::unique_ptr<SeatWorld> m_world;
    std::unique_ptr<Seat> m_seat;

    // How many colours the screen shows inside the rectangle: a drawn picture has many, a plain
    // plate with a name a few.
    static int coloursIn(const QImage &screen, const QRect &r)
    {
        QSet<QRgb> seen;
        const QRect in = r.intersected(screen.rect());
        for (int y = in.top(); y <= in.bottom(); ++y) {
            for (int x = in.left(); x <= in.right(); ++x)
                seen.insert(screen.pixel(x, y) & 0xF0F0F0);
        }
        return int(seen.size());
    }

    bool openVideoPage()
    {
        if (m_seat)
            return true;
        m_seat = std::make_unique<Seat>(QStringLiteral("student"));
        return m_seat->start(*m_world) && m_seat->click(QStringLiteral("outSettings"), 30000) &&
               m_seat->click(QStringLiteral("nav:Video & effects"), 20000);
    }

private slots:
    void initTestCase()
    {
        m_world = std::make_unique<SeatWorld>();
        QVERIFY2(m_world->start(), qPrintable(m_world->error()));
    }
    void cleanupTestCase()
    {
        m_seat.reset();
        m_world.reset();
    }

    void anEffectTileShowsItsPicture_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("tile");
        QTest::newRow("avatar") << "Avatars" << "avatar:cat";
        QTest::newRow("frame") << "Filters" << "sticker:frame:";
        QTest::newRow("prop") << "Filters" << "sticker:prop:";
        QTest::newRow("animal") << "Filters" << "sticker:animal:";
        QTest::newRow("eyebrows") << "Effects" << "brow:0";
        QTest::newRow("moustache") << "Effects" << "moustache:0";
    }
    void anEffectTileShowsItsPicture()
    {
        QFETCH(QString, tab);
        QFETCH(QString, tile);
        QVERIFY2(openVideoPage(), qPrintable(m_seat->error()));
        SEAT_DO((*m_seat), click(QStringLiteral("videoTab:") + tab, 20000));
        if (tile.endsWith(QLatin1Char(':'))) {
            const QStringList names = m_seat->names(tile);
            QVERIFY2(!names.isEmpty(), qPrintable(QStringLiteral("no tile named %1…").arg(tile)));
            tile = names.first();
        }
        SEAT_DO((*m_seat), waitReachable(tile, 20000));
        // Until the picture comes the tile shows the effect's name; then the picture alone.
        QString why;
        const bool pictured = TestEnv::waitFor(
            [&] {
                const QStringList texts = m_seat->drawnTexts(tile);
                const QRect r = m_seat->screenRect(tile);
                const int colours = coloursIn(m_seat->screen(), r.adjusted(9, 6, -9, -6));
                why = QStringLiteral("texts %1, %2 colours in %3,%4 %5x%6")
                          .arg(texts.join(QLatin1Char('|')))
                          .arg(colours)
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height());
                return texts.isEmpty() && colours >= 24;
            },
            30000);
        QVERIFY2(pictured, qPrintable(tile + QStringLiteral(": ") + why));
    }

    // A colour tile is its colour's square, 48 px across, with a gap and then a 2-px ring of the
    // accent round it once chosen; only None writes a word on it. Choosing another tile takes the
    // ring away and leaves the square as it was.
    void aColourTileIsASquareInARing_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("None") << "filter:none" << "filter:Warm" << QStringList{QStringLiteral("None")};
        QTest::newRow("a colour filter") << "filter:Warm" << "filter:none" << QStringList{};
    }
    void aColourTileIsASquareInARing()
    {
        QFETCH(QString, tile);
        QFETCH(QString, other);
        QFETCH(QStringList, words);
        QVERIFY2(openVideoPage(), qPrintable(m_seat->error()));
        SEAT_DO((*m_seat), click(QStringLiteral("videoTab:Filters"), 20000));
        SEAT_DO((*m_seat), waitReachable(tile, 20000));
        SEAT_DO((*m_seat), click(tile, 10000));
        const QRect r = m_seat->screenRect(tile);
        QCOMPARE(r.size(), QSize(66, 60));
        // Along the tile's middle row, from its left edge: the ring's 2 px at 5 and 6, a gap at 7
        // and 8, the square from 9 to 56, the gap at 57 and 58, the ring at 59 and 60.
        const int y = r.y() + 30;
        const auto at = [&](const QImage &screen, int dx) { return QColor(screen.pixel(r.x() + dx, y)); };
        const auto accent = [](const QColor &c) { return c.blue() > 200 && c.red() < 110 && c.green() < 90; };
        QImage screen;
        QVERIFY2(TestEnv::waitFor([&] { screen = m_seat->screen(); return accent(at(screen, 5)) && accent(at(screen, 60)); }, 10000),
                 qPrintable(QStringLiteral("no ring: %1 and %2").arg(at(screen, 5).name(), at(screen, 60).name())));
        QVERIFY(accent(at(screen, 6)) && accent(at(screen, 59)));
        // Above the square, below the keyboard's ring: the page.
        const QColor page = QColor(screen.pixel(r.x() + 33, r.y() + 1));
        const QColor fill = at(screen, 10);
        for (int dx : {7, 8, 57, 58})
            QVERIFY2(at(screen, dx) == page, qPrintable(QStringLiteral("%1 at %2, the page is %3").arg(at(screen, dx).name()).arg(dx).arg(page.name())));
        QVERIFY2(fill != page && !accent(fill), qPrintable(fill.name()));
        QCOMPARE(at(screen, 9), fill);
        QCOMPARE(at(screen, 56), fill);
        QCOMPARE(m_seat->drawnTexts(tile), words);

        SEAT_DO((*m_seat), click(other, 10000));
        QVERIFY2(TestEnv::waitFor([&] { screen = m_seat->screen(); return at(screen, 5) == page && at(screen, 60) == page; }, 10000),
                 qPrintable(QStringLiteral("the ring stays: %1").arg(at(screen, 5).name())));
        QCOMPARE(at(screen, 10), fill);
        QCOMPARE(at(screen, 56), fill);
    }

    void aBuiltInBackgroundIsListedAndChosen()
    {
        QVERIFY2(openVideoPage(), qPrintable(m_seat->error()));
        SEAT_DO((*m_seat), click(QStringLiteral("videoTab:Backgrounds"), 20000));
        SEAT_DO((*m_seat), waitSees(QStringLiteral("Backgrounds"), 20000, QStringLiteral("bgLibraryGrid")));
        const QStringList builtins = m_seat->names(QStringLiteral("bgLib:builtin:"));
        QCOMPARE(builtins.size(), 5);
        const QString sunset = QStringLiteral("bgLib:builtin:1");
        const QString blue = QStringLiteral("bgLib:builtin:0");
        SEAT_DO((*m_seat), waitReachable(sunset, 20000));
        // The tile shows its picture.
        QTRY_VERIFY_WITH_TIMEOUT(coloursIn(m_seat->screen(), m_seat->screenRect(sunset).adjusted(10, 10, -30, -10)) >= 24, 20000);
        // The right edge of a tile's ring, as the screen shows it now; an unchosen tile has none.
        const auto ring = [this](const QString &tile) {
            const QRect r = m_seat->screenRect(tile);
            return m_seat->screen().copy(QRect(r.x() + 117, r.y() + 20, 2, 30));
        };
        QCOMPARE(ring(sunset), ring(blue));
        SEAT_DO((*m_seat), click(sunset, 10000));
        QTRY_VERIFY_WITH_TIMEOUT(ring(sunset) != ring(blue), 10000);
        const QImage ringed = ring(sunset);
        // The choice is stored: another page and back, and the ring is still there.
        SEAT_DO((*m_seat), click(QStringLiteral("nav:Audio"), 10000));
        SEAT_DO((*m_seat), waitHidden(sunset, 10000));
        SEAT_DO((*m_seat), click(QStringLiteral("nav:Video & effects"), 10000));
        SEAT_DO((*m_seat), click(QStringLiteral("videoTab:Backgrounds"), 20000));
        SEAT_DO((*m_seat), waitReachable(sunset, 20000));
        QTRY_COMPARE_WITH_TIMEOUT(ring(sunset), ringed, 10000);
        QVERIFY(ring(blue) != ringed);
    }

    // A saved diagnostic names its folder whole, however long the path: the line wraps instead
    // of cutting it, and the path read off the screen is the folder holding the capture.
    void aSavedDiagnosticNamesItsWholeFolder()
    {
        QVERIFY2(openVideoPage(), qPrintable(m_seat->error()));
        SEAT_DO((*m_seat), click(QStringLiteral("videoTab:Video"), 20000));
        SEAT_DO((*m_seat), waitSees(QStringLiteral("Save a video diagnostic (4 s)"), 20000, QStringLiteral("diagLink")));
        QVERIFY2(TestEnv::waitFor([this] { return m_seat->read(QStringLiteral("diagLink"), QStringLiteral("enabled")).toBool(); },
                                  20000),
                 "the diagnostic never became available");
        SEAT_DO((*m_seat), click(QStringLiteral("diagLink"), 10000));
        Seat::Drawn saved;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         for (const Seat::Drawn &d : m_seat->drawn(QStringLiteral("diagSaved")))
                             if (d.text.startsWith(QStringLiteral("Saved to "))) {
                                 saved = d;
                                 return true;
                             }
                         return false;
                     },
                     40000),
                 qPrintable(m_seat->drawnTexts().join(QStringLiteral(" | "))));
        QVERIFY2(saved.whole && !saved.elided, qPrintable(QStringLiteral("drawn cut: ") + saved.text));
        const QString shown = saved.text.mid(9).section(QStringLiteral(" ("), 0, 0).simplified();
        QVERIFY2(QFileInfo(shown + QStringLiteral("/meta.json")).size() > 0, qPrintable(shown));
    }

    // A level's slider stands between the words of its two ends, on its own line.
    void aLevelReadsFromLowToHigh_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<bool>("manual");
        QTest::newRow("touch-up") << "touchUpLevel" << false;
        QTest::newRow("low light, set by hand") << "lowLightLevel" << true;
    }
    void aLevelReadsFromLowToHigh()
    {
        QFETCH(QString, slider);
        QFETCH(bool, manual);
        QVERIFY2(openVideoPage(), qPrintable(m_seat->error()));
        SEAT_DO((*m_seat), click(QStringLiteral("videoTab:Appearance"), 20000));
        const QString card = QStringLiteral("appearanceCard");
        SEAT_DO((*m_seat), waitReachable(card, 20000));
        const auto drawnAt = [this](const QString &text, const QString &under) {
            QList<QRect> at;
            for (const Seat::Drawn &d : m_seat->drawn(under))
                if (d.text == text)
                    at.append(d.rect);
            return at;
        };
        if (manual) {
            QList<QRect> mode;
            QVERIFY2(TestEnv::waitFor([&] { return !(mode = drawnAt(QStringLiteral("Auto"), card)).isEmpty(); }, 10000),
                     qPrintable(m_seat->drawnTexts(card).join(u'|')));
            SEAT_DO((*m_seat), clickPoint(card, mode.first().center()));
            QList<QRect> item;
            QVERIFY(TestEnv::waitFor([&] { return !(item = drawnAt(QStringLiteral("Manual"), {})).isEmpty(); }, 10000));
            SEAT_DO((*m_seat), clickPoint(card, item.first().center()));
        }
        SEAT_DO((*m_seat), waitReachable(slider, 10000));
        const QRect bar = m_seat->screenRect(slider);
        const auto onItsLine = [&](const QString &word) {
            for (const QRect &r : drawnAt(word, card))
                if (r.center().y() >= bar.top() && r.center().y() <= bar.bottom())
                    return r;
            return QRect();
        };
        const QRect low = onItsLine(QStringLiteral("Low")), high = onItsLine(QStringLiteral("High"));
        const QString seen = m_seat->drawnTexts(card).join(u'|');
        QVERIFY2(low.isValid() && low.right() < bar.left(), qPrintable(seen));
        QVERIFY2(high.isValid() && high.left() > bar.right(), qPrintable(seen));
    }

    // A help line in its place on its page: what it says, whole, and what is drawn above it.
    void aHelpLineReadsInItsPlace_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("above");
        // The note on where the levels apply follows the four levels, after the last one's help.
        QTest::newRow("noise levels") << "Audio" << "Learn more"
            << "Applies to Noise removal (default). Original sound for musicians turns noise suppression off."
            << "Noise reduction will be at its most aggressive, for noise such as keyboard typing, paper, barking dogs and traffic. It may increase CPU use.";
        // It says where the models come from.
        QTest::newRow("speech model") << "Accessibility" << ""
            << "Downloaded once from Hugging Face and kept on this computer. A bigger model writes Urdu, Arabic and Hindi much better, and needs a faster computer."
            << "Speech model";
    }
    void aHelpLineReadsInItsPlace()
    {
        QFETCH(QString, page);
        QFETCH(QString, opener);
        QFETCH(QString, help);
        QFETCH(QString, above);
        QVERIFY2(openVideoPage(), qPrintable(m_seat->error()));
        SEAT_DO((*m_seat), click(QStringLiteral("nav:") + page, 10000));
        const QString scroll = QStringLiteral("pageScroll");
        SEAT_DO((*m_seat), waitShown(scroll, 10000));
        const auto drawnAt = [this](const QString &text) {
            for (const Seat::Drawn &d : m_seat->drawn())
                if (d.text == text)
                    return d.rect;
            return QRect();
        };
        // The wheel down one notch at a time, each time until the page has moved, as far as the
        // text is wholly in the page's view.
        const auto scrolledTo = [&](const QString &text) {
            const QRect view = m_seat->screenRect(scroll);
            const auto seen = [&] {
                const QRect r = drawnAt(text);
                return r.isValid() && view.contains(r);
            };
            for (int notch = 0; notch < 40 && !seen(); ++notch) {
                const auto where = [&] {
                    QList<int> tops;
                    for (const Seat::Drawn &d : m_seat->drawn(scroll))
                        tops.append(d.rect.top());
                    return tops;
                };
                const QList<int> before = where();
                if (!m_seat->wheel(view.center(), 1) ||
                    !TestEnv::waitFor([&] { return seen() || where() != before; }, 3000))
                    break;
            }
            return seen();
        };
        if (!opener.isEmpty()) {
            QVERIFY2(scrolledTo(opener), qPrintable(m_seat->drawnTexts().join(u'|')));
            SEAT_DO((*m_seat), clickPoint(scroll, drawnAt(opener).center()));
        }
        QVERIFY2(scrolledTo(help), qPrintable(m_seat->drawnTexts().join(u'|')));
        SEAT_DO((*m_seat), waitSeesWhole(help, 5000));
        const QRect line = drawnAt(help), over = drawnAt(above);
        QVERIFY2(over.isValid() && over.bottom() < line.top(),
                 qPrintable(QStringLiteral("\"%1\" at %2, \"%3\" at %4").arg(above).arg(over.top()).arg(help).arg(line.top())));
        if (!opener.isEmpty())
            SEAT_DO((*m_seat), key(QStringLiteral("Escape")));
    }
};

TANDRO_TEST_MAIN_CORE(TestSeatsEffects)
#include "tst_seats_effects.moc"
