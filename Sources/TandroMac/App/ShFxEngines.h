#pragma once
// The engines above the effects library that its self-test and gallery use: the colour
// filters of the camera processor, the noise self-test and the segmentation and face models.

#include "AuDeepFilter.h"
#include "ColourCube.h"
#include "FxSegEngines.h"
#include "FxSelfTest.h"
#include "MtNoiseProcessor.h"
#include "MtVideoGrade.h"

inline QImage shFxGraded(const QImage &picture, int filter)
{
    const auto data = MtVideoGrade::gradeCube(filter);
    if (!data)
        return {};
    const auto cube = tandro::video::ColourCube::fromRgbaFloats(data->data(), data->size() * sizeof(float),
                                                                MtVideoGrade::kCubeDimension);
    if (!cube)
        return {};
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    cube->apply(out.bits(), int(out.bytesPerLine()), out.width(), out.height());
    return out;
}

inline FxSelfTest::Engines shFxEngines()
{
    FxSelfTest::Engines engines;
    engines.grade = shFxGraded;
    engines.noise = [] {
        return MtNoiseProcessor::selfTest(AuDeepFilter::shared());
    };
    FxSegEngines::addTo(engines);
    return engines;
}
