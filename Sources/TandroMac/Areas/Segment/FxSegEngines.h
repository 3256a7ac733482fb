#pragma once
// The segmentation and face engines as the effects self-test runs them: the model sets load
// first, then the person mask and the face detector run on the sample picture; an engine that
// cannot run names the model it lacks.

#include "FxSelfTest.h"

class FxOnnxSeg;

namespace FxSegEngines {

// Loads the model sets and gives their status lines.
QStringList models();

// The mask of `segmenter`, the app's one, on the sample picture.
std::expected<FxSelfTest::Person, QString> person(FxOnnxSeg &segmenter, const FxSelfTest::Nv12 &nv12, int width,
                                                  int height);
std::expected<FxSelfTest::Face, QString> face(const FxSelfTest::Nv12 &nv12, int width, int height);

} // namespace FxSegEngines
