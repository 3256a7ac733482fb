/*
 * Works out the caption box's rectangle from the stored settings and the stage size the caller
 * gives, and keeps no geometry in the object. popRect yields the rectangle to show, dragged
 * derives a new one from a pointer offset without storing it, and savePop writes one back, so that
 * the next popRect reads it and clamps it to the stage of that moment.
 */
#include "CcPlace.h"

#include "CaptionSettings.h"
#include "CcStyle.h"
#include "SettingsStore.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

CcPlace *CcPlace::create(QQmlEngine *, QJSEngine *)
{
    return new CcPlace(SettingsStore::shared());
}

bool CcPlace::poppedOut() const
{
    return CaptionSettings::read(m_settings).poppedOut();
}

void CcPlace::togglePosition()
{
    m_settings.setValue(CaptionSettings::kPosition, poppedOut() ? 0 : 1);
}

double CcPlace::dockedWidth(double stageWidth)
{
    if (stageWidth <= 0)
        return 860;
    // A stage 1000 wide gives 660; one of 600 would give 396 and is raised to 440, and one of 2000
    // is cut from 1320 to 1100.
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
    return !std::isnan(CaptionSettings::read(m_settings).popH);
}

QRectF CcPlace::popRect(double stageW, double stageH) const
{
    const double W = stageW <= 0 ? 800 : stageW;
    const double H = stageH <= 0 ? 450 : stageH;
    const double hMin = minHeight();
    const CaptionSettings pop = CaptionSettings::read(m_settings);
    // NaN marks a field with no stored value; each of the four falls back on its own.
    const double wantW = std::isnan(pop.popW) ? std::min(W - 40, 560.0) : pop.popW;
    // The minimum beats the stage: on one 300 wide the box is still 340 and x below becomes 0,
    // because the upper bounds are raised to the lower ones.
    const double w = std::min(std::max(W, kMinW), std::max(wantW, kMinW));
    const double wantH = std::isnan(pop.popH) ? 2 * rowHeight() + kChromeV : pop.popH;
    const double h = std::min(std::max(H, hMin), std::max(wantH, hMin));
    const double wantX = std::isnan(pop.popX) ? (W - w) / 2 : pop.popX;
    const double wantY = std::isnan(pop.popY) ? H - h - 12 : pop.popY;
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
    // A resize is limited by the room right of x: from x 120 on a stage 800 wide, the width stops
    // at 680. The position comes after, since it needs the final size.
    const double w2 = std::min(std::max(W - x, kMinW), std::max(w, kMinW));
    const double h2 = std::min(std::max(H - y, hMin), std::max(h, hMin));
    const double x2 = std::min(std::max(W - w2, 0.0), std::max(x, 0.0));
    const double y2 = std::min(std::max(H - h2, 0.0), std::max(y, 0.0));
    return {x2, y2, w2, h2};
}

void CcPlace::savePop(const QRectF &r)
{
    SettingsStore &s = m_settings;
    s.set(CaptionSettings::kPopX, QJsonValue(r.x()));
    s.set(CaptionSettings::kPopY, QJsonValue(r.y()));
    s.set(CaptionSettings::kPopW, QJsonValue(r.width()));
    s.set(CaptionSettings::kPopH, QJsonValue(r.height()));
}
