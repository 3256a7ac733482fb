/*
 * Fills the self-test's Engines interface by passing each call to the engine that does the work.
 * Colour grading is the one step done here, in a free function that can also be called without a
 * ShFxEngines object.
 */
#pragma once
// The engines above the effects library that its self-test and gallery use: the colour
// filters of the camera processor, the noise self-test and the segmentation and face models.

#include "AuDeepFilter.h"
#include "ColourCube.h"
#include "FxOnnxSeg.h"
#include "FxSegEngines.h"
#include "FxSelfTest.h"
#include "MtNoiseProcessor.h"
#include "MtVideoGrade.h"

inline QImage shFxGraded(const QImage &picture, int filter)
{
    // A filter without cube data gives a null image, as does data that ColourCube rejects.
    const auto data = MtVideoGrade::gradeCube(filter);
    if (!data)
        return {};
    // The length is passed in bytes, hence the factor: 100 floats of 4 bytes make 400.
    const auto cube = tandro::video::ColourCube::fromRgbaFloats(data->data(), data->size() * sizeof(float),
                                                                MtVideoGrade::kCubeDimension);
    if (!cube)
        return {};
    // Fixes the layout at four bytes per pixel and drops any transparency. bits() then detaches
    // the copy, so the caller's picture stays unchanged.
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    cube->apply(out.bits(), int(out.bytesPerLine()), out.width(), out.height());
    return out;
}

class ShFxEngines final : public FxSelfTest::Engines
{
public:
    std::optional<QImage> grade(const QImage &picture, int filter) const override
    {
        // The optional is always set here, so a failed grade shows up as a null image inside it
        // and not as an empty optional.
        return shFxGraded(picture, filter);
    }
    std::optional<QString> noise() const override { return MtNoiseProcessor::selfTest(AuDeepFilter::shared()); }
    QStringList models() const override { return FxSegEngines::models(); }
    std::expected<FxSelfTest::Person, QString> person(const FxSelfTest::Nv12 &nv12, int width,
                                                      int height) const override
    {
        return FxSegEngines::person(FxOnnxSeg::shared(), nv12, width, height);
    }
    std::expected<FxSelfTest::Face, QString> face(const FxSelfTest::Nv12 &nv12, int width, int height) const override
    {
        return FxSegEngines::face(nv12, width, height);
    }
};
