#pragma once
// A renderer that counts the frames it is given and keeps the newest.

#include "MediaHooks.h"
#include "VideoFrame.h"

class CountingRenderer : public tandro::room::VideoRenderer
{
public:
    void renderFrame(const tandro::room::VideoFrame &frame) override
    {
        ++frames;
        last = frame;
    }
    int frames = 0;
    tandro::room::VideoFrame last;
};
