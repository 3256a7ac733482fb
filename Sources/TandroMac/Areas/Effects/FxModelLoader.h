#pragma once
// The model loading that the effects engine asks for when effects come on, so the segmentation
// and face models are ready before the first camera frame needs them. Implemented above this
// area and handed to the engine once by the app's wiring.

class FxModelLoader
{
public:
    virtual ~FxModelLoader() = default;
    // Queues the loading of the segmentation and face models once; returns at once.
    virtual void wantModels() = 0;
};
