#include "Appearance.h"
#include "Contrast.h"
#include "MtJoinLook.h"
#include "SettingsStore.h"
#include "TestEnv.h"
#include "fake/FakeAppearance.h"

#include <QColor>
#include <QTest>

using Contrast::Pair;
using Contrast::Role;

namespace {

// A role of the join screens, which follow the colour-mode setting themselves.
Role join(QColor (MtJoinLook::*role)() const)
{
    return [role](bool dark) {
        SettingsStore::shared().set(QStringLiteral("general.colorMode"), QJsonValue(dark ? "dark" : "light"));
        const MtJoinLook look(SettingsStore::shared(), &Appearance::shared, nullptr);
        return (look.*role)();
    };
}

// The white of the passcode card, the same in both modes.
const Role white = [](bool) { return QColor(Qt::white); };

const QList<Pair> &pairs()
{
    static const QList<Pair> all = {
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
    };
    return all;
}

} // namespace

// The join screens' text roles over their backgrounds, light and dark, at WCAG AA.
class TestJoinContrast : public QObject
{
    Q_OBJECT

private slots:
    // The modes here never ask the desktop; the looks made watch a fake one.
    void initTestCase() { TestEnv::installFake<FakeAppearance>(); }
    void cleanupTestCase() { SettingsStore::shared().remove(QStringLiteral("general.colorMode")); }

    void textReadsOnItsBackground_data() { Contrast::addRows(pairs()); }

    void textReadsOnItsBackground() { Contrast::check(pairs()); }
};

TANDRO_TEST_MAIN(TestJoinContrast)
#include "tst_join_contrast.moc"
