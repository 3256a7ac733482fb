#include "StC.h"

#include "SettingsStore.h"
#include "ShThemeCenter.h"
#include "ShThemeState.h"

#include <QHash>

namespace {

const QHash<quint32, quint32> &darkOf()
{
    static const QHash<quint32, quint32> table = [] {
        const QList<std::pair<quint32, QList<quint32>>> groups = {
            {0x262626, {0xFFFFFE}},
            {0x2D2D2D, {0xFBFBFC, 0xF8F9FA, 0xF8F9FB, 0xF7F9FA, 0xF7F7FA, 0xF6F7FA, 0xF1F2F5, 0xEEEDF0, 0xEEF2F6}},
            {0x3A3A3A, {0xF0F1F3, 0xDFE3E8, 0xE6E4EE, 0xE4E6E9, 0xE6E9EC, 0xE7ECF0, 0xE6E8EB}},
            {0x1A1A1A, {0xEFF3F7}},
            {0x241E66, {0xF5F3FF, 0xECEBFF, 0xE4F1EB}},
            {0x392C59, {0xF1EDFE}},
            {0x3A2A1E, {0xFFF4EC}},
            {0x3D3D3D, {0xE2E5E8}},
            {0x474747, {0xE0E0E0, 0xDEDEDE, 0xDFE2E5, 0xD9DCE1, 0xDBE0E5, 0xE0E4E9}},
            {0x4A4A4A, {0xD6D3E0, 0xDDE1E6, 0xD3D8DE, 0xC1C4CD, 0xBFC5CD, 0xC4C8CD, 0xBEC3CB, 0xC9CDD4}},
            {0x584585, {0xD9D5EB, 0xC2B8FF, 0xDAD4F2}},
            {0x4B4860, {0xD0D0D0, 0xBFC3C9}},
            {0x6D6D6D, {0xA8ACB4}},
            {0xF5F5F5, {0x16141F, 0x2A2B2D, 0x1A1A1A, 0x12161C}},
            {0xD0D0D0,
             {0x323539, 0x30343A, 0x3C4043, 0x4B4860, 0x5B6270, 0x444B55, 0x646366, 0x505660, 0x50565F, 0x4A5560,
              0x4A5058, 0x33404C}},
            {0xA6A6A6,
             {0x6E7680, 0x686F79, 0x6D747E, 0x6E7681, 0x8A9099, 0x8A8F98, 0x98A0A9, 0x9CA1A8, 0xA6A6A6, 0x9AA3AE}},
            {0x6B6B6B, {0xA0A6AE, 0xABABAB, 0xA2A2A7}},
            {0xC2B8FF, {0x4A35FF, 0x3826D6}},
            {0x3A2620, {0xFFF1EC}},
            {0x6A3A2C, {0xFFD9CD}},
            {0x3D2224, {0xFFE8E8}},
            {0xFFAAA3, {0xA11F1D}},
            {0xF0875F, {0xC64424}},
        };
        QHash<quint32, quint32> out;
        for (const auto &[dark, lights] : groups) {
            for (quint32 light : lights)
                out.insert(light, dark);
        }
        return out;
    }();
    return table;
}

} // namespace

StC::StC(ShThemeCenter &theme, SettingsStore &settings, QObject *parent)
    : QObject(parent)
    , m_dark(resolve())
{
    // The shell's theme center notices the setting and the desktop's appearance; the kit
    // follows it so the settings window and the main window change together.
    connect(&theme, &ShThemeCenter::stampChanged, this, &StC::refresh);
    connect(&settings, &SettingsStore::changed, this, &StC::refresh);
}

StC &StC::shared()
{
    static StC *palette = new StC(ShThemeCenter::shared(), SettingsStore::shared(), nullptr);
    return *palette;
}

StC *StC::create(QQmlEngine *, QJSEngine *)
{
    StC *c = &shared();
    QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
    return c;
}

bool StC::resolve()
{
    return ShThemeState::resolveDark();
}

QColor StC::palFor(quint32 rgb, bool dark)
{
    quint32 v = rgb & 0xFFFFFFu;
    if (dark)
        v = darkOf().value(v, v);
    return QColor::fromRgb(QRgb(0xFF000000u | v));
}

void StC::refresh()
{
    const bool dark = resolve();
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit changed();
}
