/*
 * Holds the tdx::shown checks on displayed names to a table of examples. names_data() fills each
 * row with a name and the four answers expected for it; Qt Test then calls names() once a row,
 * which turns the name into UTF-16 and asks problem(), passesFor(), carriesRoleMark() and
 * isRoleName() about it. The four answers are separate: a row may expect no problem and still
 * expect a role mark. visibleText() tests visible() without the table.
 */
#include "TdxShownText.h"

#include <QTest>

// Names, topics and titles as people write them: the honest ones in many scripts pass as they
// are; those that draw nothing, turn the text round, or read as someone else's name or as one
// of the app's own role marks are caught however they are spelt.

namespace {

std::u16string u16(const QString &s)
{
    return s.toStdU16String();
}

// The one name passesFor() is asked about. The rows with escapes inside the name spell it out by
// hand, so a change here has to be carried into them.
const QString kMember = QStringLiteral("Daniel Okafor");

} // namespace

class TstShownText : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void visibleText();
};

void TstShownText::names_data()
{
    // Values are matched to columns by position: row() must stream them in the order the columns
    // are added here.
    QTest::addColumn<QString>("name");
    // What problem() says, whether it reads as the member's name, and whether it carries a
    // role mark or reads as a role.
    QTest::addColumn<int>("problem");
    QTest::addColumn<bool>("passesForMember");
    QTest::addColumn<bool>("roleMark");
    QTest::addColumn<bool>("roleName");
    using P = tdx::shown::Problem;
    // The enum goes into the table as an int to match its column, and names() casts the answer of
    // problem() the same way.
    const auto row = [](const char *what, const QString &name, P problem, bool member, bool mark, bool role) {
        QTest::newRow(what) << name << int(problem) << member << mark << role;
    };
    // Honest names in many scripts.
    row("Latin", QStringLiteral("Sam Rivera"), P::None, false, false, false);
    row("accented Latin", QStringLiteral("Zoë Ångström-Núñez"), P::None, false, false, false);
    row("Cyrillic", QStringLiteral("Дмитрий Иванов"), P::None, false, false, false);
    row("Greek", QStringLiteral("Νίκος Παπαδόπουλος"), P::None, false, false, false);
    row("Arabic", QStringLiteral("فاطمة الزهراء"), P::None, false, false, false);
    row("Hebrew", QStringLiteral("נועה כהן"), P::None, false, false, false);
    row("Chinese", QStringLiteral("王小明"), P::None, false, false, false);
    row("Japanese", QStringLiteral("さくら 田中"), P::None, false, false, false);
    row("Korean", QStringLiteral("김민준"), P::None, false, false, false);
    row("Devanagari", QStringLiteral("अनन्या शर्मा"), P::None, false, false, false);
    row("emoji", QStringLiteral("Mia 🦊🌈"), P::None, false, false, false);
    // Held together by U+200D, which must pass inside an emoji even though a name made of nothing
    // but such characters counts as empty further down.
    row("emoji with a joiner", QStringLiteral("👩‍👩‍👧 Family"), P::None, false, false, false);
    row("lab group", QStringLiteral("Sam R (Lab group 2)"), P::None, false, false, false);
    row("a guest's own mark", QStringLiteral("Sam (Guest)"), P::None, false, false, false);
    // Begins with the letters of Host, so a role has to be matched as a whole word and not as a
    // prefix.
    row("a name holding the word", QStringLiteral("Hostetler"), P::None, false, false, false);
    row("the member", kMember, P::None, true, false, false);
    // Names that pass for someone else.
    row("Cyrillic a", QStringLiteral("D\u0430niel Okafor"), P::None, true, false, false);
    row("other case, two spaces", QStringLiteral("daniel  OKAFOR"), P::None, true, false, false);
    row("zero-width space inside", QStringLiteral("Dan\u200Biel Okafor"), P::None, true, false, false);
    row("Braille blank after", kMember + QChar(0x2800), P::None, true, false, false);
    row("Hangul filler after", kMember + QChar(0x3164), P::None, true, false, false);
    // With a mark after it the name no longer passes for the member; the mark itself is what must
    // be caught, here with U+041D in place of the Latin H.
    row("Cyrillic H in the mark", kMember + QStringLiteral(" (\u041Dost)"), P::None, false, true, false);
    row("full-width brackets", kMember + QStringLiteral(" \uFF08Host\uFF09"), P::None, false, true, false);
    row("plain host mark", kMember + QStringLiteral(" (Host)"), P::None, false, true, false);
    row("co-host mark, spaced", kMember + QStringLiteral(" ( co-HOST )"), P::None, false, true, false);
    // Without brackets the word is a role name and not a mark, so the last two columns swap.
    row("Host", QStringLiteral("Host"), P::None, false, false, true);
    row("Greek-O Host", QStringLiteral("H\u039Fst"), P::None, false, false, true);
    row("Co-host", QStringLiteral("Co-host"), P::None, false, false, true);
    // Names that draw nothing.
    row("empty", QString(), P::Empty, false, false, false);
    row("spaces", QStringLiteral("   "), P::Empty, false, false, false);
    row("Hangul filler only", QString(QChar(0x3164)), P::Empty, false, false, false);
    row("Hangul fillers", QStringLiteral("\u115F\u1160\uFFA0"), P::Empty, false, false, false);
    row("Braille blank only", QString(QChar(0x2800)), P::Empty, false, false, false);
    row("zero-width only", QStringLiteral("\u200B\u200C\u200D\u2060\uFEFF"), P::Empty, false, false, false);
    row("ideographic space", QStringLiteral("\u3000\u00A0"), P::Empty, false, false, false);
    row("variation selector only", QStringLiteral("\uFE0F"), P::Empty, false, false, false);
    // Texts turned round or broken.
    row("right-to-left override", QStringLiteral("\u202Eroh rof yap"), P::Direction, false, false, false);
    row("isolate", QStringLiteral("a\u2066b"), P::Direction, false, false, false);
    row("line break", QStringLiteral("Sam\nRivera"), P::Control, false, false, false);
    // Built from a QChar because an escape in a string literal may not name a surrogate; u16()
    // hands the unpaired unit on unchanged.
    row("lone surrogate", QString(QChar(0xD800)) + QStringLiteral("x"), P::Broken, false, false, false);
}

void TstShownText::names()
{
    QFETCH(QString, name);
    QFETCH(int, problem);
    QFETCH(bool, passesForMember);
    QFETCH(bool, roleMark);
    QFETCH(bool, roleName);
    const std::u16string text = u16(name);
    QCOMPARE(int(tdx::shown::problem(text)), problem);
    QCOMPARE(tdx::shown::passesFor(text, u16(kMember)), passesForMember);
    QCOMPARE(tdx::shown::carriesRoleMark(text), roleMark);
    QCOMPARE(tdx::shown::isRoleName(text), roleName);
}

void TstShownText::visibleText()
{
    // The zero-width space goes, the run of plain, ideographic and Braille blanks becomes one
    // space, and the blanks and filler at both ends are trimmed.
    QCOMPARE(QString::fromStdU16String(tdx::shown::visible(u"  Dan\u200Biel \u3000\u2800 Okafor\u3164 ")),
             QStringLiteral("Daniel Okafor"));
    QCOMPARE(QString::fromStdU16String(tdx::shown::visible(u"\u3164")), QString());
}

QTEST_APPLESS_MAIN(TstShownText)
#include "tst_shown_text.moc"
