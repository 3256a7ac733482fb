#include "CcPlace.h"

#include "CcStyle.h"
#include "SettingsStore.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double stored(const SettingsStore &settings, const char *key)
{
    const QJsonValue v = settings.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

CcPlace *CcPlace::create(QQmlEngine *, QJSEngine *)
{
    return new CcPlace(SettingsStore::shared());
}

bool CcPlace::poppedOut() const
{
    return m_settings.intValue(QStringLiteral("accessibility.captionPosition"), 1) == 1;
}

void CcPlace::togglePosition()
{
    m_settings.setValue(QStringLiteral("accessibility.captionPosition"), poppedOut() ? 0 : 1);
}

double CcPlace::dockedWidth(double stageWidth)
{
    if (stageWidth <= 0)
        return 860;
    return std::clamp<double>(std::round(stageWidth * 0.66), 440, 1100);
}

double CcPlace::rowHeight() const
{
    return std::round(CcStyle::textSize(m_settings) * 1.42);
}

double CcPlace::minHeight() const
{
    return rowHeight() + kChromeV;
}

bool CcPlace::heightChosen() const
{
    return !std::isnan(stored(m_settings, "accessibility.captionPopH"));
}

QRectF CcPlace::popRect(double stageW, double stageH) const
{
    const double W = stageW <= 0 ? 800 : stageW;
    const double H = stageH <= 0 ? 450 : stageH;
    const double hMin = minHeight();
    const double wantW = std::isnan(stored(m_settings, "accessibility.captionPopW"))
                             ? std::min(W - 40, 560.0)
                             : stored(m_settings, "accessibility.captionPopW");
    const double w = std::min(std::max(W, kMinW), std::max(wantW, kMinW));
    const double wantH = std::isnan(stored(m_settings, "accessibility.captionPopH"))
                             ? 2 * rowHeight() + kChromeV
                             : stored(m_settings, "accessibility.captionPopH");
    const double h = std::min(std::max(H, hMin), std::max(wantH, hMin));
    const double wantX = std::isnan(stored(m_settings, "accessibility.captionPopX"))
                             ? (W - w) / 2
                             : stored(m_settings, "accessibility.captionPopX");
    const double wantY = std::isnan(stored(m_settings, "accessibility.captionPopY"))
                             ? H - h - 12
                             : stored(m_settings, "accessibility.captionPopY");
    const double x = std::min(std::max(W - w, 0.0), std::max(wantX, 0.0));
    const double y = std::min(std::max(H - h, 0.0), std::max(wantY, 0.0));
    return {x, y, w, h};
}

QRectF CcPlace::dragged(const QRectF &from, double dx, double dy, bool resize, double W, double H) const
{
    const double x = resize ? from.x() : from.x() + dx;
    const double y = resize ? from.y() : from.y() + dy;
    const double w = resize ? from.width() + dx : from.width();
    const double h = resize ? from.height() + dy : from.height();
    const double hMin = minHeight();
    const double w2 = std::min(std::max(W - x, kMinW), std::max(w, kMinW));
    const double h2 = std::min(std::max(H - y, hMin), std::max(h, hMin));
    const double x2 = std::min(std::max(W - w2, 0.0), std::max(x, 0.0));
    const double y2 = std::min(std::max(H - h2, 0.0), std::max(y, 0.0));
    return {x2, y2, w2, h2};
}

void CcPlace::savePop(const QRectF &r)
{
    SettingsStore &s = m_settings;
    s.set(QStringLiteral("accessibility.captionPopX"), QJsonValue(r.x()));
    s.set(QStringLiteral("accessibility.captionPopY"), QJsonValue(r.y()));
    s.set(QStringLiteral("accessibility.captionPopW"), QJsonValue(r.width()));
    s.set(QStringLiteral("accessibility.captionPopH"), QJsonValue(r.height()));
}
