#include "Contrast.h"
#include "StC.h"
#include "TestEnv.h"

#include <QColor>
#include <QTest>

using Contrast::Pair;

namespace {

const QList<Pair> &pairs()
{
    static const QList<Pair> all = {
        {"device chip text on the chip", &StC::chipInkFor, &StC::chipFillFor},
        {"selected settings page on its fill", &StC::navSelectedInkFor, &StC::navSelectedFillFor},
        {"settings second text on the window", [](bool d) { return StC::palFor(0x6E7680, d); },
         [](bool d) { return StC::palFor(0xFFFFFE, d); }},
    };
    return all;
}

} // namespace

// The settings window's own text colours over their backgrounds, light and dark, at WCAG AA.
class TestStContrast : public QObject
{
    Q_OBJECT

private slots:
    void textReadsOnItsBackground_data() { Contrast::addRows(pairs()); }

    void textReadsOnItsBackground() { Contrast::check(pairs()); }
};

TANDRO_TEST_MAIN(TestStContrast)
#include "tst_st_contrast.moc"
