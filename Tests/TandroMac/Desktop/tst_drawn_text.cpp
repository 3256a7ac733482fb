// The reader of what a window shows: it lists the texts a person reads and leaves out those that
// are hidden, transparent, cut away or covered, so a test that relies on it cannot pass on text
// nobody sees.

#include "QmlWindow.h"
#include "ShDrawnText.h"

#include <QGuiApplication>
#include <QTest>

// The table test compares the whole list of texts read from a window; cutLetters looks at the flag
// that tells whether a text is drawn whole.
class TestDrawnText : public QObject
{
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void cutLetters();
};

// Each row gives the QML placed inside the test window and the texts expected from it, in order.
// Two expected values are markers, not texts: __elided__ and __dots__ select looser checks in
// reads(), since the font decides where a title is cut and the style decides which dot is drawn.
void TestDrawnText::reads_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("drawn");

    QTest::newRow("plain") << QByteArray("Text { text: 'Hello' }") << QStringList{"Hello"};
    QTest::newRow("invisible parent") << QByteArray("Item { visible: false; Text { text: 'Hidden' } } Text { y: 40; text: 'Shown' }")
                                      << QStringList{"Shown"};
    QTest::newRow("transparent parent") << QByteArray("Item { opacity: 0; Text { text: 'Gone' } }") << QStringList{};
    QTest::newRow("transparent colour") << QByteArray("Text { text: 'Clear'; color: 'transparent' }") << QStringList{};
    // The grey rectangle is the parent of both texts and is painted beneath them, so its fill must
    // not count as covering them.
    QTest::newRow("an empty text is not read")
        << QByteArray("Rectangle { width: 80; height: 30; color: 'grey'; Text { text: '' } Text { x: 30; text: 'You' } }")
        << QStringList{"You"};
    // The box is 20 high and clips, so a text at y 40 lies wholly outside it although it is still
    // inside the window.
    QTest::newRow("clipped away")
        << QByteArray("Item { width: 50; height: 20; clip: true; Text { y: 40; text: 'Below' } Text { text: 'Inside' } }")
        << QStringList{"Inside"};
    QTest::newRow("outside the window") << QByteArray("Text { x: 500; text: 'Far' } Text { text: 'Near' }") << QStringList{"Near"};
    // Later siblings are painted over earlier ones, so the card hides the first text; the card's
    // own child is painted above the card and stays readable.
    QTest::newRow("covered by a card")
        << QByteArray("Text { text: 'Under' } Rectangle { width: 200; height: 60; color: 'white'; Text { text: 'Card' } }")
        << QStringList{"Card"};
    // The alpha is 0x30 of 0xff, about 19 %, so the text shows through. Covering depends on how
    // opaque an item is, not only on its place.
    QTest::newRow("a faint veil leaves it readable")
        << QByteArray("Text { text: 'Veiled' } Rectangle { width: 200; height: 60; color: '#30000000' }")
        << QStringList{"Veiled"};
    // The rectangle is declared first and would be painted beneath the text; z 1 lifts it above,
    // so declaration order alone is not enough to find what is covered.
    QTest::newRow("a sibling with a higher z covers it")
        << QByteArray("Rectangle { z: 1; width: 200; height: 60; color: 'white' } Text { text: 'Behind' }") << QStringList{};
    QTest::newRow("rich text reads as its letters") << QByteArray("Text { textFormat: Text.RichText; text: '<b>Bold</b> move' }")
                                                    << QStringList{"Bold move"};
    QTest::newRow("elided reads as drawn")
        << QByteArray("Text { width: 60; elide: Text.ElideRight; text: 'A rather long title that cannot fit' }")
        << QStringList{"__elided__"};
    QTest::newRow("password dots") << QByteArray("TextInput { echoMode: TextInput.Password; text: 'secret' }")
                                   << QStringList{"__dots__"};
}

void TestDrawnText::reads()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, drawn);
    const QByteArray qml = "import QtQuick\nWindow { width: 200; height: 100; visible: true; color: 'white'\n" + body + "\n}\n";
    QmlWindow window(qml, QStringLiteral("drawn.qml"));
    // A null window means that the QML did not load, and the error string then says why.
    QVERIFY2(window.window(), qPrintable(window.errorString()));
    QVERIFY(window.show());
    QStringList got;
    for (const ShDrawnText &t : ShDrawnText::read(window.window()))
        got << t.text;
    // The text must start with the title's first letters and end in the ellipsis character U+2026;
    // how many letters fit between them is left open.
    if (drawn == QStringList{"__elided__"}) {
        QCOMPARE(got.size(), 1);
        QVERIFY2(got.first().startsWith(QStringLiteral("A ")) && got.first().endsWith(QChar(0x2026)), qPrintable(got.first()));
        return;
    }
    // One character is drawn for each letter, so "secret" must give six characters and none of the
    // word itself.
    if (drawn == QStringList{"__dots__"}) {
        QCOMPARE(got.size(), 1);
        QVERIFY2(!got.first().contains(QStringLiteral("secret")) && got.first().size() == 6, qPrintable(got.first()));
        return;
    }
    QCOMPARE(got, drawn);
}

void TestDrawnText::cutLetters()
{
    // A text half outside its clipping parent is read, but not whole: its letters are cut.
    const QByteArray qml = "import QtQuick\nWindow { width: 200; height: 100; visible: true\n"
                           "Item { width: 200; height: 10; clip: true; Text { font.pixelSize: 18; text: 'Cut' } }\n"
                           "Text { y: 50; text: 'Whole' } }\n";
    QmlWindow window(qml, QStringLiteral("cut.qml"));
    QVERIFY2(window.window(), qPrintable(window.errorString()));
    QVERIFY(window.show());
    // The first text has 18 pixel letters in a clipping box 10 high, so only their upper part is
    // drawn; the second has no clipping parent.
    const QList<ShDrawnText> got = ShDrawnText::read(window.window());
    // The size is checked before the list is indexed below.
    QCOMPARE(got.size(), 2);
    QCOMPARE(got[0].text, QStringLiteral("Cut"));
    QVERIFY(!got[0].whole);
    QCOMPARE(got[1].text, QStringLiteral("Whole"));
    QVERIFY(got[1].whole);
}

QTEST_MAIN(TestDrawnText)
#include "tst_drawn_text.moc"
