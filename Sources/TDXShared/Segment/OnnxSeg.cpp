/*
 * Turns NV12 camera frames into an 8-bit person matte: a segmentation model gives a coarse
 * probability grid, optional edge and veto models correct it, a temporal filter steadies it, and a
 * colour guided fit carries it to full resolution. One shared state object holds the models'
 * buffers, the tables and the history, and the entry points that touch it take one lock, so a
 * frame waits while a model is being measured. Loading goes in the order begin, measure per model,
 * ready; frames are refused until that last step. Running averages of the measured times switch
 * the optional stages off, and on the low tier a governor runs the model less often and simplifies
 * the matte.
 */
#include "OnnxSeg.h"

#include "GridFlow.h"
#include "GridStab.h"
#include "GuidedRefine.h"
#include "OnnxRunner.h"
#include "SegBudget.h"
#include "SegTables.h"
#include "SteadyClock.h"
#include "SmoothStep.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace tandro {

namespace {

// Set by osegSetLog and read by logLine without g_lock, hence atomic; null means that nothing is
// logged.
std::atomic<void (*)(const char *)> g_log{nullptr};

// The sink is loaded once, so it cannot change between the test and the call. frameLocked logs
// while g_lock is held, so a sink must not call back into an entry point that takes that lock.
void logLine(const char *text)
{
    if (auto *sink = g_log.load(std::memory_order_acquire))
        sink(text ? text : "");
}


float clamp01(float v)
{
    return v > 0 ? (v < 1 ? v : 1) : 0; // NaN gives 0
}

// Contrast curve from probability to mask: the factor is 1 / 0.65, so the ramp begins at 0.15,
// ends at 0.80 and passes 0.5 at 0.475.
float remap(float v)
{
    return tandro::smoothstep((v - 0.15f) * 1.5384616f);
}

// Linear from 0 at 0.03 to 1 at 0.15, so 0.09 gives 0.5. Weak model answers already count as full,
// which makes the result a gate rather than a soft mask.
float ramp(float v)
{
    return clamp01((v - 0.03f) * 8.333333f);
}

// Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. clamp01 keeps the cast in range, also for a NaN.
uint8_t toByte(float m)
{
    return uint8_t(int(clamp01(m) * 255 + 0.5f));
}

// Bilinear sample with the position clamped to the plane.
float sampleAt(const float *p, int w, int h, float x, float y)
{
    // Written as "greater than 0" so that a NaN position lands on 0 instead of becoming an
    // undefined int conversion. At the far edge x0 is w - 1, x1 is clamped to the same cell and
    // the fraction is 0.
    x = x > 0 ? std::min(x, float(w - 1)) : 0;
    y = y > 0 ? std::min(y, float(h - 1)) : 0;
    const int x0 = int(x), y0 = int(y), x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const float fx = x - float(x0), fy = y - float(y0);
    const float *r0 = p + size_t(y0) * size_t(w), *r1 = p + size_t(y1) * size_t(w);
    const float top = r0[x0] + (r0[x1] - r0[x0]) * fx, bottom = r1[x0] + (r1[x1] - r1[x0]) * fx;
    return top + (bottom - top) * fy;
}

// BT.601 video range to 0..255.
void toRgb(float Y, float Cb, float Cr, float &R, float &G, float &B)
{
    // Black at 16 gives 0 and white at 235 gives about 255; chroma 128 is neutral, so the three
    // channels are then equal.
    const float y = (Y - 16) * 1.164f;
    R = std::clamp(y + 1.596f * (Cr - 128), 0.0f, 255.0f);
    G = std::clamp(y - 0.392f * (Cb - 128) - 0.813f * (Cr - 128), 0.0f, 255.0f);
    B = std::clamp(y + 2.017f * (Cb - 128), 0.0f, 255.0f);
}

// The refine grid's 4 x 4 pixel means of an NV12 frame, as bytes and as the guided filter's
// floats. Its own function, built for AVX2 too, with its planes apart, so the cells are worked
// out several at a time.
__attribute__((target_clones("avx2", "default"))) void refineCells(
    const uint8_t *__restrict nv12, int frameW, int frameH, int refW, int refH, uint8_t *__restrict y8,
    uint8_t *__restrict cb8, uint8_t *__restrict cr8, float *__restrict yf, float *__restrict cbf,
    float *__restrict crf)
{
    // NV12 keeps its interleaved Cb, Cr rows straight after the luma plane; they are frameW bytes
    // wide and half as many.
    const uint8_t *chroma = nv12 + size_t(frameW) * size_t(frameH);
    for (int y = 0; y < refH; ++y) {
        const uint8_t *l0 = nv12 + size_t(4 * y) * size_t(frameW), *l1 = l0 + frameW, *l2 = l1 + frameW,
                      *l3 = l2 + frameW;
        // Chroma rows 2y and 2y + 1 cover the luma rows 4y to 4y + 3 of this cell, which is why 4
        // samples of each chroma stand beside 16 of luma.
        const uint8_t *c0 = chroma + size_t(2 * y) * size_t(frameW), *c1 = c0 + frameW;
        const size_t row = size_t(y) * size_t(refW);
        for (int x = 0; x < refW; ++x) {
            const int a = 4 * x;
            const int ySum = l0[a] + l0[a + 1] + l0[a + 2] + l0[a + 3] + l1[a] + l1[a + 1] + l1[a + 2] + l1[a + 3] +
                             l2[a] + l2[a + 1] + l2[a + 2] + l2[a + 3] + l3[a] + l3[a + 1] + l3[a + 2] + l3[a + 3];
            const int cbSum = c0[a] + c0[a + 2] + c1[a] + c1[a + 2], crSum = c0[a + 1] + c0[a + 3] + c1[a + 1] + c1[a + 3];
            const size_t i = row + size_t(x);
            // The bytes are rounded means (half of the divisor is added before the shift). They
            // feed the model inputs and the still gate, while the floats below keep the unrounded
            // sums for the guided filter.
            y8[i] = uint8_t((ySum + 8) >> 4);
            cb8[i] = uint8_t((cbSum + 2) >> 2);
            cr8[i] = uint8_t((crSum + 2) >> 2);
            // 4080 is 16 x 255, so a fully white cell gives exactly 1.
            yf[i] = float(ySum) / 4080;
            // A sum of 512 (four neutral samples) gives 0. The range is slightly lopsided: 0 gives
            // -128 / 127.5 = -1.0039 and 255 gives 0.996; makeAlpha's bounds rely on that limit.
            cbf[i] = (float(cbSum) / 4 - 128) / 127.5f;
            crf[i] = (float(crSum) / 4 - 128) / 127.5f;
        }
    }
}

// Weighted rows of the three refine planes added to the three row sums.
__attribute__((target_clones("avx2", "default"))) void addRows(const uint8_t *__restrict y, const uint8_t *__restrict cb,
                                                               const uint8_t *__restrict cr, float weight, int n,
                                                               float *__restrict sumY, float *__restrict sumCb,
                                                               float *__restrict sumCr)
{
    for (int c = 0; c < n; ++c) {
        sumY[c] += weight * float(y[c]);
        sumCb[c] += weight * float(cb[c]);
        sumCr[c] += weight * float(cr[c]);
    }
}

// One row of the model's input from the grid's Y, Cb, Cr: BT.601 video range to RGB in 0..1, the
// same sums as toRgb and clamp01 per cell, in one pass the compiler can widen.
__attribute__((target_clones("avx2", "default"))) void rgbRow(const float *__restrict Y, const float *__restrict Cb,
                                                              const float *__restrict Cr, int n, float *__restrict r,
                                                              float *__restrict g, float *__restrict b)
{
    for (int k = 0; k < n; ++k) {
        const float y = (Y[k] - 16) * 1.164f, cb = Cb[k] - 128, cr = Cr[k] - 128;
        float R = y + 1.596f * cr, G = y - 0.392f * cb - 0.813f * cr, B = y + 2.017f * cb;
        // Clamped as std::clamp does (a NaN stays), then to 0..1 with a NaN giving 0.
        R = R < 0 ? 0.0f : (255 < R ? 255.0f : R);
        G = G < 0 ? 0.0f : (255 < G ? 255.0f : G);
        B = B < 0 ? 0.0f : (255 < B ? 255.0f : B);
        R /= 255;
        G /= 255;
        B /= 255;
        r[k] = R > 0 ? (R < 1 ? R : 1.0f) : 0.0f;
        g[k] = G > 0 ? (G < 1 ? G : 1.0f) : 0.0f;
        b[k] = B > 0 ? (B < 1 ? B : 1.0f) : 0.0f;
    }
}

bool readFirmOnce()
{
    return segFirmOn();
}

// The veto or the edge model beside the segmentation: its input size and buffers, the tables
// from the grid cells to its output cells, its output on the grid, its cost and failures.
struct ModelSlot
{
    // Size of the model's input planes and of its single output plane. An area of 0 means no
    // model, and geometry then builds no tables for it.
    int w = 0, h = 0, area = 0;
    std::vector<float> input, output;
    // For each grid column or row, the two output cells to blend and the weight of the second in
    // 1/256.
    std::vector<int> upX0, upX1, upXW, upY0, upY1, upYW;
    std::vector<float> mask;
    // Average run time, started from the measured time and then moved by a tenth per run; -1 after
    // a failed veto measurement.
    double ms = 0;
    // Failures in a row: a good run sets it back to 0.
    int fails = 0;

    // Buffers for a width x height input; true when the size changed.
    bool size(int width, int height)
    {
        // An unchanged size keeps the buffers and tells the caller that the grid tables still fit.
        if (w == width && h == height && !input.empty())
            return false;
        w = width;
        h = height;
        area = width * height;
        input.assign(3 * size_t(area), 0.0f);
        output.assign(size_t(area), 0.0f);
        return true;
    }
    // Emptied vectors make Seg::run fail, and a zero size makes the next call of size allocate
    // again, whatever size is asked for.
    void forget()
    {
        input.clear();
        output.clear();
        w = h = area = 0;
    }
    // The grid's bilinear tables onto the output, and a mask that vetoes nothing yet.
    void gridTables(int gridW, int gridH)
    {
        lerpTable(gridW, w, 0.5, 1.0, gridW, upX0, upX1, upXW);
        lerpTable(gridH, h, 0.5, 1.0, gridH, upY0, upY1, upYW);
        mask.assign(size_t(gridW) * size_t(gridH), 1.0f);
    }
};

struct Seg
{
    // "Loaded" means a model passed its measurement; the matching "On" flags say whether frames
    // use it, and a time budget or repeated failures can clear those.
    bool segLoaded = false, vetoLoaded = false, edgeLoaded = false;
    std::string segProvider, segModelName;
    int inW = 0, inH = 0, inArea = 0;
    std::vector<float> segInput, segOutput;
    int segFails = 0;
    // The part of the model input that holds the picture. Per-grid planes are packed with gridW as
    // stride, not inW, though measuring allocates them for the full inArea, the largest a grid can
    // be.
    int gridX = 0, gridY = 0, gridW = 0, gridH = 0, gridCells = 0;
    // Copy of vetoOn as geometry last saw it; a difference makes the next frame rebuild the
    // layout.
    bool letterboxed = false;
    std::vector<float> prob;
    std::string vetoProvider;
    ModelSlot veto;
    std::vector<int> vetoColStart, vetoRowStart;
    std::vector<float> vetoColWeights, vetoRowWeights, vetoRowBuf;
    int vetoColTaps = 1, vetoRowTaps = 1;
    bool vetoOn = false;
    ModelSlot edge;
    s55::Nv12Area edgeMap;
    bool edgeMapReady = false;
    bool edgeOn = false;

    // `state` is the probability after temporal blending; `mask` is that value after the contrast
    // curve and cleaning. Both are read back as the previous frame by the next update.
    std::vector<float> mask, state;
    std::vector<uint8_t> mask8;
    // True once state, mask and prev* describe an earlier frame of the same layout. Without it the
    // updates start afresh and the model runs whatever the period says.
    bool hasHistory = false;
    int frameCount = 0;
    double segMs = 0;
    bool lowTier = false;
    s56::LowGovernor governor;
    // Which effects the last full low-tier matte was made for; another combination forces a full
    // matte.
    int matteModeKey = -1;
    bool cappedLogged = false;
    std::vector<float> lowScratch;
    std::vector<float> curY, curCb, curCr, prevY, prevCb, prevCr;
    std::vector<float> changeMap, motionMap;
    s46::Flow flow;
    s46::CleanScratch cleanScratch;
    // updateMask reuses flowX and flowY: within the uncertain band they end up holding the warped
    // previous state and mask, not a flow.
    std::vector<float> flowX, flowY, flowSpread, residual, meanResidual, flatness, localChange, fastWeight,
        fastScratch;
    // 0 for settled cells, 1 for uncertain cells, 2 for settled cells that touch an uncertain one.
    std::vector<uint8_t> band;
    // Share of sample points where the flow-warped last frame does not match this one; above 0.55
    // counts as a new scene.
    float warpMiss = 0;

    int frameW = 0, frameH = 0;
    std::vector<int> areaColStart, areaRowStart;
    std::vector<float> areaColWeights, areaRowWeights, areaRowBuf;
    int areaColTaps = 1, areaRowTaps = 1;
    int refW = 0, refH = 0;
    std::vector<int> colLo, colFrac, rowLo, rowHi, rowFrac;
    std::vector<float> colPos, colT;
    std::vector<int> vsRow;
    std::vector<int> gxLo, gxHi, gxFrac, gyLo, gyHi, gyFrac;
    std::vector<uint8_t> refY8, refCb8, refCr8;
    std::vector<float> refY, refMask, alphaLo, alphaHi, coefY, coefB, refCb, refCr, coefCb, coefCr;
    s35::GuidedScratch guided;
    std::vector<uint8_t> alphaOut, cellClass;
    bool alphaPrimed = false;
    // alphaWork is the raw matte, kept between frames so that still cells can be skipped;
    // alphaPrev is the matte handed out last, which still cells are blended towards.
    std::vector<uint8_t> alphaWork, alphaPrev;
    std::vector<int> cellRow0;
    s55::StillGate stillGate;
    s55::Fine fine;
    double fineMsEma = 0;
    bool fineOn = true;
    bool stable = true;
    std::vector<float> stabMask, stabMotion, stabRowMax;
    std::vector<uint8_t> stabHold;
    bool stabPrimed = false;
    s57::FineJudge judge;
    int judgeVerdict = 0;
    // Set by rematteLow around one makeAlpha call: cell classes and still flags are then taken as
    // they are.
    bool reuseClasses = false;
    std::vector<int> cellCol0;
    // Indexed by alpha x 1024, with 1024 itself included, hence 1025 entries.
    uint8_t matteCurve[1025] = {};
    bool tablesBuilt = false;

    bool ready = false;
    // Raised by entry points and by idle frames; the next working frame drops the history. This
    // keeps the reset itself cheap for the caller.
    bool resetPending = true;
    // costMs averages the cost reported from outside, callMs the time spent in frameLocked, and
    // loadMs the sum of the two.
    double costMs = 0, loadMs = 0, callMs = 0;
    int overloadFrames = 0;
    bool gaveUp = false;

    // Model runs: a vector that never got storage fails the run.
    bool run(int id, std::vector<float> &in, std::vector<float> &out, int &fails)
    {
        // Only the first output is used, so the second is passed as null with a count of 0.
        bool ok = !in.empty() && !out.empty() &&
                  onnxRun(id, in.data(), int(in.size()), out.data(), int(out.size()), nullptr, 0);
        fails = ok ? 0 : fails + 1;
        return ok;
    }
    bool infer() { return run(0, segInput, segOutput, segFails); }
    bool inferVeto() { return vetoLoaded && run(1, veto.input, veto.output, veto.fails); }
    bool inferEdge() { return edgeLoaded && run(2, edge.input, edge.output, edge.fails); }

    void clearEdge()
    {
        edgeOn = edgeLoaded = false;
        edge.forget();
        edgeMapReady = false;
    }

    // Cuts the picture's rectangle out of the model output, leaving the letterbox bars behind, and
    // packs it with gridW as stride.
    void takeContent()
    {
        for (int r = 0; r < gridH; ++r)
            std::memcpy(prob.data() + size_t(r) * size_t(gridW),
                        segOutput.data() + size_t(gridY + r) * size_t(inW) + size_t(gridX), sizeof(float) * size_t(gridW));
    }

    // Separable area average of the refine grid onto `outW` x `outH`, per output row.
    template <typename Store>
    void areaFromRefine(int outW, int outH, const std::vector<int> &rowStart, const std::vector<float> &rowWeights,
                        int rowTaps, const std::vector<int> &colStart, const std::vector<float> &colWeights, int colTaps,
                        std::vector<float> &rowBuf, Store store)
    {
        // rowBuf is three runs of refW floats, one per colour plane; geometry sizes it so. Rows
        // are summed first and columns afterwards, so the picture's width is walked once per row
        // tap and not once per output cell.
        float *bY = rowBuf.data(), *bCb = bY + refW, *bCr = bCb + refW;
        for (int r = 0; r < outH; ++r) {
            // The tables hold five weights per output cell whatever the number of taps in use,
            // hence the stride of 5 here and for the columns.
            const float *w = rowWeights.data() + size_t(r) * 5;
            std::fill(rowBuf.begin(), rowBuf.end(), 0.0f);
            for (int t = 0; t < rowTaps; ++t) {
                if (w[t] == 0)
                    continue;
                // Clamped because the taps of the last outputs may reach past the grid; so are the
                // columns below.
                const size_t row = size_t(std::min(refH - 1, rowStart[size_t(r)] + t)) * size_t(refW);
                addRows(refY8.data() + row, refCb8.data() + row, refCr8.data() + row, w[t], refW, bY, bCb, bCr);
            }
            for (int k = 0; k < outW; ++k) {
                const float *cw = colWeights.data() + size_t(k) * 5;
                float Y = 0, Cb = 0, Cr = 0;
                for (int t = 0; t < colTaps; ++t) {
                    const int c = std::min(refW - 1, colStart[size_t(k)] + t);
                    Y += cw[t] * bY[c];
                    Cb += cw[t] * bCb[c];
                    Cr += cw[t] * bCr[c];
                }
                store(r, k, Y, Cb, Cr);
            }
        }
    }

    // The grid's colour planes, then the model's input from them a row at a time.
    void modelInput()
    {
        // The input is planar, R then G then B, each inArea long. Cells outside the picture's
        // rectangle are not written here and keep the zeros geometry put there.
        const size_t plane = size_t(inArea);
        areaFromRefine(gridW, gridH, areaRowStart, areaRowWeights, areaRowTaps, areaColStart, areaColWeights,
                       areaColTaps, areaRowBuf, [&](int r, int k, float Y, float Cb, float Cr) {
                           const size_t g = size_t(r) * size_t(gridW) + size_t(k);
                           curY[g] = Y;
                           curCb[g] = Cb;
                           curCr[g] = Cr;
                       });
        for (int r = 0; r < gridH; ++r) {
            const size_t g = size_t(r) * size_t(gridW), i = size_t(gridY + r) * size_t(inW) + size_t(gridX);
            rgbRow(curY.data() + g, curCb.data() + g, curCr.data() + g, gridW, segInput.data() + i,
                   segInput.data() + plane + i, segInput.data() + 2 * plane + i);
        }
    }

    // The veto model sees the whole picture squashed to its own size, without bars, and takes RGB
    // in -1..1: 0 gives -1 and 255 gives 1. refinePlanes must have run for this frame.
    void fillVeto()
    {
        const size_t plane = size_t(veto.area);
        areaFromRefine(veto.w, veto.h, vetoRowStart, vetoRowWeights, vetoRowTaps, vetoColStart, vetoColWeights,
                       vetoColTaps, vetoRowBuf, [&](int r, int k, float Y, float Cb, float Cr) {
                           float R, G, B;
                           toRgb(Y, Cb, Cr, R, G, B);
                           const size_t i = size_t(r) * size_t(veto.w) + size_t(k);
                           veto.input[i] = R * 2 / 255 - 1;
                           veto.input[plane + i] = G * 2 / 255 - 1;
                           veto.input[2 * plane + i] = B * 2 / 255 - 1;
                       });
    }

    // A model's output resampled onto the grid, into its mask.
    void upTo(ModelSlot &m)
    {
        for (int r = 0; r < gridH; ++r) {
            const float wy = float(m.upYW[size_t(r)]) / 256;
            const float *a = m.output.data() + size_t(m.upY0[size_t(r)]) * size_t(m.w);
            const float *b = m.output.data() + size_t(m.upY1[size_t(r)]) * size_t(m.w);
            float *o = m.mask.data() + size_t(r) * size_t(gridW);
            for (int k = 0; k < gridW; ++k) {
                const float wx = float(m.upXW[size_t(k)]) / 256;
                const int c0 = m.upX0[size_t(k)], c1 = m.upX1[size_t(k)];
                const float top = a[c0] + (a[c1] - a[c0]) * wx, bottom = b[c0] + (b[c1] - b[c0]) * wx;
                o[k] = top + (bottom - top) * wy;
            }
        }
    }

    // The veto can only lower a probability: it caps each cell at the ramped veto value. With a
    // veto of 0.09 the cap is 0.5, so 0.8 becomes 0.5 and 0.3 stays.
    void applyVeto()
    {
        upTo(veto);
        for (int i = 0; i < gridCells; ++i) {
            const float v = ramp(veto.mask[size_t(i)]);
            if (prob[size_t(i)] > v)
                prob[size_t(i)] = v;
        }
    }

    // Checks that the map was built for this very frame and model size before it is used. False
    // skips the edge model for this frame without counting a failure.
    bool fillEdge(const uint8_t *nv12)
    {
        if (!edgeMapReady || edgeMap.srcW != frameW || edgeMap.srcH != frameH || edgeMap.dstW != edge.w ||
            edgeMap.dstH != edge.h || edge.input.size() < size_t(3) * size_t(edge.area))
            return false;
        s55::nv12ToInput(nv12, edgeMap, edge.input.data());
        return true;
    }

    // The segmentation becomes a gate that is fully open from 0.15 up, and inside it the edge
    // model's value decides. An edge value of 0.4 under a segmentation of 0.6 gives 0.4.
    void applyEdge()
    {
        upTo(edge);
        for (int i = 0; i < gridCells; ++i)
            prob[size_t(i)] = std::min(ramp(prob[size_t(i)]), clamp01(edge.mask[size_t(i)]));
    }

    // Alpha up to 0.09 becomes 0 and from 0.97 becomes 255, with a smooth rise between them. For k
    // = 512, t is (0.5 - 0.09) / 0.88 = 0.466 and the entry is 114. makeAlpha's class limits are
    // these same two ends and must move with them.
    void buildCurve()
    {
        for (int k = 0; k < 1024; ++k) {
            const double t = (k / 1024.0 - 0.06 - double(0.03f)) / 0.88;
            matteCurve[k] = uint8_t(int(0.5 + 255 * tandro::smoothstep(t)));
        }
        matteCurve[1024] = 255;
        tablesBuilt = true;
    }

    // Rebuilds what depends on the frame size, the model sizes or the letterboxing. Measuring a
    // model at a new size sets frameW and frameH to 0 to force this on the next frame.
    void geometry(int width, int height)
    {
        if (!tablesBuilt)
            buildCurve();
        frameW = width;
        frameH = height;
        // The old planes belong to another grid, so blending them with the new one would mix
        // unrelated cells.
        hasHistory = false;
        letterboxed = vetoOn;
        if (letterboxed && inW >= 1 && inH >= 1) {
            // A 1280 x 720 frame in a 256 x 256 input gives s = 0.2, a grid of 256 x 144 and gridY
            // = 56. The clamps keep rounding from leaving the input.
            const double s = std::min(double(inW) / frameW, double(inH) / frameH);
            gridW = std::clamp(int(std::lround(s * frameW)), 1, inW);
            gridH = std::clamp(int(std::lround(s * frameH)), 1, inH);
            gridX = (inW - gridW) / 2;
            gridY = (inH - gridH) / 2;
        } else {
            gridX = gridY = 0;
            gridW = inW;
            gridH = inH;
        }
        gridCells = gridW * gridH;
        // Clears the bars, since modelInput writes just the picture's rectangle and an older
        // layout may have left pixels there.
        std::fill(segInput.begin(), segInput.end(), 0.0f);

        // One cell per 4 x 4 pixels; up to three pixels left over at the right or bottom have no
        // cell of their own and use the tables' last ones.
        refW = std::max(1, frameW / 4);
        refH = std::max(1, frameH / 4);
        std::vector<int> unused;
        lerpTable(frameW, refW, 0.5, 1.0, 4.0 * refW, colLo, unused, colFrac);
        lerpTable(frameH, refH, 0.5, 1.0, 4.0 * refH, rowLo, rowHi, rowFrac);
        colPos.resize(size_t(frameW));
        for (int x = 0; x < frameW; ++x)
            colPos[size_t(x)] = float(colFrac[size_t(x)]) / 256;
        lerpTable(refW, gridW, 2.0, 4.0, frameW, gxLo, gxHi, gxFrac);
        lerpTable(refH, gridH, 2.0, 4.0, frameH, gyLo, gyHi, gyFrac);
        areaColTaps = areaTable5(gridW, refW, areaColStart, areaColWeights);
        areaRowTaps = areaTable5(gridH, refH, areaRowStart, areaRowWeights);
        areaRowBuf.assign(size_t(3) * size_t(refW), 0.0f);
        if (veto.area > 0) {
            vetoColTaps = areaTable5(veto.w, refW, vetoColStart, vetoColWeights);
            vetoRowTaps = areaTable5(veto.h, refH, vetoRowStart, vetoRowWeights);
            vetoRowBuf.assign(size_t(3) * size_t(refW), 0.0f);
            veto.gridTables(gridW, gridH);
        }
        edgeMapReady = false;
        if (edge.area >= 1) {
            if (frameW > 0 && frameH > 0 && edge.w > 0 && edge.h > 0) {
                // Compares the frame's shape with the edge model's and accepts 12 percent of
                // stretch. 1280 x 720 against 256 x 144 gives 1; against 256 x 256 it gives 1.78,
                // and the edge model is left unused.
                const double ratio = (double(frameW) * edge.h) / (double(frameH) * edge.w);
                if (ratio >= 0.88 && ratio <= 1.12)
                    edgeMapReady = edgeMap.build(frameW, frameH, edge.w, edge.h);
            }
            edge.gridTables(gridW, gridH);
        }
        const size_t rn = size_t(refW) * size_t(refH);
        refY8.assign(rn, 0);
        refCb8.assign(rn, 128);
        refCr8.assign(rn, 128);
        for (auto *v : {&refY, &refMask, &alphaLo, &alphaHi, &coefY, &coefB, &refCb, &refCr, &coefCb, &coefCr})
            v->assign(rn, 0.0f);
        guided.resize(refW, refH);
        cellClass.assign(rn, 0);
        const size_t fn = size_t(frameW) * size_t(frameH);
        alphaOut.assign(fn, 0);
        alphaWork.assign(fn, 0);
        alphaPrev.assign(fn, 0);
        // The matte buffers were just cleared, so the next matte must not be blended with them as
        // if they were the last frame.
        alphaPrimed = false;
        stillGate.primed = false;
        firstOf(colLo, refW, frameW, cellCol0);
        firstOf(rowLo, refH, frameH, cellRow0);
        // Each pixel's place between its cell's left and right coefficients: the cell's first
        // and last positions, spread evenly over its columns.
        colT.assign(size_t(frameW), 0.0f);
        for (int j = 0; j < refW; ++j) {
            // A cell without pixels has e below s, and the loop then does nothing.
            const int s = cellCol0[size_t(j)], e = cellCol0[size_t(j) + 1] - 1;
            for (int x = s; x <= e; ++x)
                colT[size_t(x)] = e > s ? colPos[size_t(s)] + float(x - s) * (colPos[size_t(e)] - colPos[size_t(s)]) /
                                                          float(e - s)
                                        : colPos[size_t(s)];
        }
        // Column sums run from x = -2 to frameW + 1 and are stored two places on, so frameW + 4
        // entries are needed at least.
        vsRow.assign(size_t(frameW) + 8, 0);
    }

    // Inverts a table: out[j] is the first pixel that belongs to cell j and out[j + 1] the end of
    // its run. Needs `lo` ascending and within 0..cells - 1.
    static void firstOf(const std::vector<int> &lo, int cells, int size, std::vector<int> &out)
    {
        // Walking down lets the lowest pixel win. For lo = 0, 0, 2, 2 with three cells this gives
        // 0, 4, 2, 4, where cell 1 has no pixels.
        out.assign(size_t(cells) + 1, size);
        for (int x = size - 1; x >= 0; --x)
            out[size_t(lo[size_t(x)])] = x;
        // Gives an empty cell the start of the next one: 0, 4, 2, 4 becomes 0, 2, 2, 4, so cell 1
        // spans nothing and the runs stay in order.
        for (int j = cells - 1; j >= 0; --j)
            out[size_t(j)] = std::min(out[size_t(j)], out[size_t(j) + 1]);
    }

    void refinePlanes(const uint8_t *nv12)
    {
        refineCells(nv12, frameW, frameH, refW, refH, refY8.data(), refCb8.data(), refCr8.data(), refY.data(),
                    refCb.data(), refCr.data());
    }

    // Full-tier temporal filter. Uncertain cells are blended with the last state fetched along the
    // optical flow, and the more the picture changed there, the more the new value counts. Settled
    // cells take the new value directly. Needs modelInput's planes and the corrected `prob` of
    // this frame; both ways out end in finishFrame.
    void updateMask()
    {
        const int w = gridW, h = gridH, n = w * h;
        for (auto *v : {&flowX, &flowY, &flowSpread, &residual, &meanResidual, &flatness, &localChange, &fastWeight,
                        &fastScratch})
            if (v->size() != size_t(n))
                v->assign(size_t(n), 0.0f);
        if (band.size() != size_t(n))
            band.assign(size_t(n), 0);
        auto p = [&](int i) { return clamp01(prob[size_t(i)]); };
        auto resetPath = [&] {
            for (int i = 0; i < n; ++i) {
                state[size_t(i)] = p(i);
                mask[size_t(i)] = remap(p(i));
            }
            finishFrame();
        };
        if (!hasHistory || n == 0)
            return resetPath();
        flow.estimate(curY.data(), prevY.data(), w, h, flowX, flowY, flowSpread);
        // The estimate receives the vectors themselves, so their sizes are made sure of again
        // before they are indexed.
        for (auto *v : {&flowX, &flowY, &flowSpread})
            if (v->size() < size_t(n))
                v->resize(size_t(n), 0.0f);
        const float *planesC[3] = {curY.data(), curCb.data(), curCr.data()};
        const float *planesP[3] = {prevY.data(), prevCb.data(), prevCr.data()};
        warpMiss = 0;
        // A sparse test of the flow, one cell in every 4 x 4 starting at (2, 2). A point misses
        // when Y, Cb or Cr is off by 16 or more after warping; if over 55 percent miss, the
        // history is of no use and the filter starts afresh.
        if (h >= 3) {
            int points = 0, misses = 0;
            for (int y = 2; y < h; y += 4)
                for (int x = 2; x < w; x += 4) {
                    const size_t i = size_t(y) * size_t(w) + size_t(x);
                    float d = 0;
                    for (int k = 0; k < 3; ++k)
                        d = std::max(d, std::fabs(planesC[k][i] - sampleAt(planesP[k], w, h, float(x) + flowX[i],
                                                                             float(y) + flowY[i])));
                    ++points;
                    misses += d >= 16 ? 1 : 0;
                }
            warpMiss = points ? float(misses) / float(points) : 0;
            if (warpMiss > 0.55f)
                return resetPath();
        }
        // Must come before the band loop below, which overwrites flowX and flowY.
        s55::fastMap(flowX.data(), flowY.data(), w, h, fastWeight.data(), fastScratch.data());
        for (int i = 0; i < n; ++i) {
            const float v = prob[size_t(i)];
            // Beyond 0.02 and 0.98 the model is sure, so there is nothing to steady.
            band[size_t(i)] = (v > 0.02f && v < 0.98f) ? 1 : 0;
        }
        // Marks the settled neighbours of uncertain cells. Their residual is needed for the 3 x 3
        // mean further down; without this ring the mean would read values left from earlier
        // frames. Only cells marked 1 spread, so the ring stays one cell wide.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (band[size_t(y) * size_t(w) + size_t(x)] != 1)
                    continue;
                for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, h - 1); ++yy)
                    for (int xx = std::max(x - 1, 0); xx <= std::min(x + 1, w - 1); ++xx) {
                        uint8_t &b = band[size_t(yy) * size_t(w) + size_t(xx)];
                        if (b == 0)
                            b = 2;
                    }
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                if (!band[i])
                    continue;
                // The largest difference over the three planes after warping: how badly the flow
                // explains this cell.
                float d = 0;
                for (int k = 0; k < 3; ++k)
                    d = std::max(d, std::fabs(planesC[k][i] -
                                              sampleAt(planesP[k], w, h, float(x) + flowX[i], float(y) + flowY[i])));
                residual[i] = d;
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                if (band[i] != 1)
                    continue;
                // The window is centred where the flow says the cell came from. `mask` still holds
                // the last frame here, because it is first written in the final loop.
                const int sx = std::clamp(x + int(std::lround(flowX[i])), 0, w - 1);
                const int sy = std::clamp(y + int(std::lround(flowY[i])), 0, h - 1);
                float lo = 1e9f, hi = -1e9f;
                for (int yy = std::max(sy - 3, 0); yy <= std::min(sy + 3, h - 1); ++yy)
                    for (int xx = std::max(sx - 3, 0); xx <= std::min(sx + 3, w - 1); ++xx) {
                        const float m = mask[size_t(yy) * size_t(w) + size_t(xx)];
                        lo = std::min(lo, m);
                        hi = std::max(hi, m);
                    }
                // 1 where the last mask varied by 0.25 or less within 7 x 7 cells, 0 from 0.75 up,
                // as across an outline.
                flatness[i] = 1 - tandro::smoothstep((hi - lo - 0.25f) * 2);
                // The change at the same place without the flow, so it also reacts to motion that
                // the flow did explain.
                float lc = 0;
                for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, h - 1); ++yy)
                    for (int xx = std::max(x - 1, 0); xx <= std::min(x + 1, w - 1); ++xx) {
                        const size_t j = size_t(yy) * size_t(w) + size_t(xx);
                        for (int k = 0; k < 3; ++k)
                            lc = std::max(lc, std::fabs(planesC[k][j] - planesP[k][j]));
                    }
                localChange[i] = lc;
                const float px = float(x) + flowX[i], py = float(y) + flowY[i];
                // The flow of this cell was read into px and py first and is not needed again, so
                // its slots now carry the warped state and mask.
                flowX[i] = sampleAt(state.data(), w, h, px, py);
                flowY[i] = sampleAt(mask.data(), w, h, px, py);
                float sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += residual[size_t(std::clamp(y + dy, 0, h - 1)) * size_t(w) +
                                        size_t(std::clamp(x + dx, 0, w - 1))];
                meanResidual[i] = sum / 9;
            }
        // The update itself, in a loop of its own because the loops above sample the last state
        // and mask at neighbouring cells and must see them unchanged.
        for (int i = 0; i < n; ++i) {
            const float pv = p(i);
            if (band[size_t(i)] != 1) {
                state[size_t(i)] = pv;
                mask[size_t(i)] = remap(pv);
                continue;
            }
            const float ws = flowX[size_t(i)], wm = flowY[size_t(i)], F = flatness[size_t(i)], G = fastWeight[size_t(i)];
            // Distrust of the flow, combined so that either cause is enough: a mean residual
            // rising from 6 to 16, or a flow spread rising from 1 to 3.
            const float u = 1 - (1 - tandro::smoothstep((meanResidual[size_t(i)] - 6) * 0.1f)) * (1 - tandro::smoothstep((flowSpread[size_t(i)] - 1) * 0.5f));
            // Evidence of real change: the probability moved by 0.1 to 0.35, or the colours by 2
            // to 8 levels.
            const float m = std::max(tandro::smoothstep((std::fabs(pv - ws) - 0.1f) * 4), tandro::smoothstep((localChange[size_t(i)] - 2) * 0.16666667f));
            // How decided the model is: 0 at a probability of 0.5, 1 at 0 or 1.
            const float q = (2 * pv - 1) * (2 * pv - 1);
            // The share of the new value: at least 0.3 in flat parts of the mask and 0.4 at
            // outlines, rising to 1 with the evidence; fast motion then pushes it towards 1. At an
            // outline with no such evidence, ws = 0.5 and pv = 0.6 give 0.5 + 0.4 x 0.1 = 0.54.
            const float k = F * (0.3f + 0.7f * std::max(q, u)) + (1 - F) * (0.4f + 0.6f * m);
            const float k2 = k + (1 - k) * G;
            const float s = ws + k2 * (pv - ws);
            state[size_t(i)] = s;
            // Hysteresis in flat areas: where the last mask was 0 the ramp starts at 0.30 instead
            // of 0.15, and where it was 1 it starts at 0, so a cell tends to keep its side. At
            // outlines (F = 0) or in fast motion (G = 1) the shift vanishes and this equals remap.
            mask[size_t(i)] = tandro::smoothstep((s - 0.15f - 0.15f * F * (1 - G) * (1 - 2 * clamp01(wm))) * 1.5384616f);
        }
        finishFrame();
    }

    // The cleaned mask as bytes; this frame's planes become the last frame's for the next one.
    void finishFrame()
    {
        const int n = gridW * gridH;
        // The cleaned values stay in `mask`, so the next frame's filter sees them as well.
        s46::cleanMask(mask.data(), gridW, gridH, cleanScratch);
        for (int i = 0; i < n; ++i)
            mask8[size_t(i)] = toByte(mask[size_t(i)]);
        // Swapping instead of copying leaves the older frame in cur*. Code that runs after this
        // finds the two sets exchanged, until modelInput overwrites cur*.
        std::swap(curY, prevY);
        std::swap(curCb, prevCb);
        std::swap(curCr, prevCr);
        hasHistory = true;
    }

    // Low-tier filter without optical flow: it compares each cell with its own place in the last
    // frame. fastWeight and warpMiss are not updated here, which is why stabGrid ignores them on
    // this tier.
    void updateMaskLow()
    {
        const int w = gridW, h = gridH, n = w * h;
        if (lowScratch.size() != size_t(inArea))
            lowScratch.assign(size_t(std::max(inArea, n)), 0.0f);
        if (!hasHistory) {
            for (int i = 0; i < n; ++i) {
                const float p = clamp01(prob[size_t(i)]);
                state[size_t(i)] = p;
                mask[size_t(i)] = remap(p);
            }
        } else {
            for (int i = 0; i < n; ++i) {
                changeMap[size_t(i)] = std::fabs(clamp01(prob[size_t(i)]) - state[size_t(i)]);
                motionMap[size_t(i)] = std::max({std::fabs(curY[size_t(i)] - prevY[size_t(i)]),
                                                 std::fabs(curCb[size_t(i)] - prevCb[size_t(i)]),
                                                 std::fabs(curCr[size_t(i)] - prevCr[size_t(i)])});
            }
            // Widens both maps to the maximum over 3 x 3 cells, along rows into the scratch plane
            // and then down the columns back into the map. A change thus also frees the cells
            // beside it.
            for (auto *plane : {&changeMap, &motionMap}) {
                float *v = plane->data();
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const size_t i = size_t(y) * size_t(w);
                        float m = v[i + size_t(x)];
                        if (x > 0)
                            m = std::max(m, v[i + size_t(x - 1)]);
                        if (x + 1 < w)
                            m = std::max(m, v[i + size_t(x + 1)]);
                        lowScratch[i + size_t(x)] = m;
                    }
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        float m = 0;
                        for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, h - 1); ++yy)
                            m = std::max(m, lowScratch[size_t(yy) * size_t(w) + size_t(x)]);
                        v[size_t(y) * size_t(w) + size_t(x)] = m;
                    }
            }
            for (int i = 0; i < n; ++i) {
                const float p = clamp01(prob[size_t(i)]);
                // 0 while the probability changed by at most 0.1 and the colours by at most 2
                // levels; 1 once either reaches 0.35 or 8.
                const float g = std::max(tandro::smoothstep((changeMap[size_t(i)] - 0.1f) * 4), tandro::smoothstep((motionMap[size_t(i)] - 2) * 0.16666667f));
                // A quiet cell moves 40 percent of the way, so 0.2 with a new value of 0.3 becomes
                // 0.24; a clearly changed one takes the new value at once.
                state[size_t(i)] += (p - state[size_t(i)]) * (0.4f + 0.6f * g);
                mask[size_t(i)] = remap(state[size_t(i)]);
            }
        }
        finishFrame();
    }

    // Runs after the mask update, when finishFrame has already exchanged the cur* and prev*
    // planes. That is harmless because gridStab uses only their difference. `first` tells that the
    // mask had no history before this frame.
    void stabGrid(bool first)
    {
        // A new grid size brings cleared buffers, so the filter has to copy the mask instead of
        // blending with zeros.
        if (stabMask.size() != size_t(gridCells)) {
            stabMask.assign(size_t(gridCells), 0.0f);
            stabMotion.assign(size_t(gridCells), 0.0f);
            stabRowMax.assign(size_t(gridCells), 0.0f);
            stabHold.assign(size_t(gridCells), 0);
            first = true;
        }
        bool reset = first || !stabPrimed;
        const float *fast = nullptr;
        if (!lowTier) {
            reset = reset || warpMiss > 0.55f;
            if (fastWeight.size() == size_t(gridCells))
                fast = fastWeight.data();
        }
        s57::gridStab(mask.data(), stabMask.data(), stabHold.data(), curY.data(), curCb.data(), curCr.data(),
                      prevY.data(), prevCb.data(), prevCr.data(), fast, gridW, gridH, reset, stabMotion.data(),
                      stabRowMax.data());
        stabPrimed = true;
    }

    // Bilinear enlargement of the grid mask to the refine grid. Takes the stabilised mask if that
    // stage is on and its size fits, else the cleaned one.
    void upsample(std::vector<float> &out)
    {
        const float *s = (stable && stabPrimed && stabMask.size() == size_t(gridCells)) ? stabMask.data() : mask.data();
        for (int i = 0; i < refH; ++i) {
            const float fy = float(gyFrac[size_t(i)]) / 256;
            const float *r0 = s + size_t(gyLo[size_t(i)]) * size_t(gridW), *r1 = s + size_t(gyHi[size_t(i)]) * size_t(gridW);
            for (int j = 0; j < refW; ++j) {
                const int c0 = gxLo[size_t(j)], c1 = gxHi[size_t(j)];
                const float fx = float(gxFrac[size_t(j)]) / 256;
                const float top = r0[c0] + (r0[c1] - r0[c0]) * fx, bottom = r1[c0] + (r1[c1] - r1[c0]) * fx;
                out[size_t(i) * size_t(refW) + size_t(j)] = top + (bottom - top) * fy;
            }
        }
    }

    // Cheapest matte: the colour slopes are zero and the offset is the enlarged mask, so makeAlpha
    // works unchanged but does not follow colour edges.
    void refinePlain()
    {
        upsample(coefB);
        std::fill(coefY.begin(), coefY.end(), 0.0f);
        std::fill(coefCb.begin(), coefCb.end(), 0.0f);
        std::fill(coefCr.begin(), coefCr.end(), 0.0f);
    }

    // Fits the enlarged mask to this frame's colours. refinePlanes must have filled the float
    // planes from the same frame. The coefficients stay valid for rematteLow on later frames.
    void refine()
    {
        upsample(refMask);
        if (!guided.fits(refW, refH))
            guided.resize(refW, refH);
        s35::guidedFit(refY.data(), refCb.data(), refCr.data(), refMask.data(), refW, refH, guided, coefY.data(),
                       coefCb.data(), coefCr.data(), coefB.data());
    }

    // Evaluates the linear colour model at each pixel of uncertain cells, fills settled cells with
    // 0 or 255, then applies the fine pass if active and finally holds still edges near the last
    // matte. Works from the coefficient planes as they are, so refine or refinePlain must have run
    // at least once for this layout.
    void makeAlpha(const uint8_t *nv12)
    {
        const bool wasPrimed = alphaPrimed;
        alphaPrimed = true;
        const size_t rn = size_t(refW) * size_t(refH);
        if (!reuseClasses) {
            // Bounds of the cell's alpha over possible colours: luma lies in 0..1, and chroma
            // reaches at most 128 / 127.5 = 1.0039 either way.
            const float kk = 1.0039216f;
            for (size_t i = 0; i < rn; ++i) {
                const float s = std::fabs(coefCb[i]) + std::fabs(coefCr[i]);
                alphaLo[i] = std::min(coefY[i], 0.0f) + coefB[i] - kk * s;
                alphaHi[i] = std::max(coefY[i], 0.0f) + coefB[i] + kk * s;
            }
            // Pixels blend the coefficients of a cell with those of its right and lower
            // neighbours, so the bounds have to cover these too. Going left to right in place
            // works because a + 1 has not been widened yet when a reads it.
            for (int i = 0; i < refH; ++i)
                for (int j = 0; j + 1 < refW; ++j) {
                    const size_t a = size_t(i) * size_t(refW) + size_t(j);
                    alphaLo[a] = std::min(alphaLo[a], alphaLo[a + 1]);
                    alphaHi[a] = std::max(alphaHi[a], alphaHi[a + 1]);
                }
            for (int i = 0; i < refH; ++i) {
                const int below = std::min(i + 1, refH - 1);
                for (int j = 0; j < refW; ++j) {
                    const size_t a = size_t(i) * size_t(refW) + size_t(j), b = size_t(below) * size_t(refW) + size_t(j);
                    const float L = std::min(alphaLo[a], alphaLo[b]), H = std::max(alphaHi[a], alphaHi[b]);
                    // The limits are the ends of matteCurve: below 0.09 it gives 0 and above 0.97
                    // it gives 255 whatever the colours are, so such cells need no per-pixel work.
                    cellClass[a] = H <= 0.09f ? 0 : (L >= 0.97f ? 2 : 1);
                }
            }
        }
        const uint8_t *chroma = nv12 + size_t(frameW) * size_t(frameH);
        const bool useStill = reuseClasses && stillGate.still.size() == rn;
        for (int i = 0; i < frameH; ++i) {
            const int r0 = rowLo[size_t(i)], r1 = rowHi[size_t(i)];
            const float fy = float(rowFrac[size_t(i)]) / 256;
            uint8_t *out = alphaWork.data() + size_t(i) * size_t(frameW);
            const uint8_t *crow = chroma + size_t(i / 2) * size_t(frameW);
            // vs[x + 2] holds the column sum at x for vsFrom <= x < vsTo.
            int *vs = vsRow.data();
            // Below any possible start (the smallest is -2), so the first uncertain cell of the
            // row always begins a new run and sets the row pointers.
            int vsFrom = -3, vsTo = -3;
            const uint8_t *rows[5] = {};
            for (int j = 0; j < refW;) {
                const size_t cell = size_t(r0) * size_t(refW) + size_t(j);
                const uint8_t cls = cellClass[cell];
                if (cls != 1) {
                    // Neighbouring cells of the same settled class are filled with one memset.
                    int e = j + 1;
                    while (e < refW && cellClass[size_t(r0) * size_t(refW) + size_t(e)] == cls)
                        ++e;
                    const int x0 = cellCol0[size_t(j)], x1 = cellCol0[size_t(e)];
                    if (x1 > x0)
                        std::memset(out + x0, cls == 2 ? 255 : 0, size_t(x1 - x0));
                    j = e;
                    continue;
                }
                // On a re-matte, a still cell keeps the pixels that alphaWork holds from an
                // earlier frame.
                if (useStill && stillGate.still[cell]) {
                    ++j;
                    continue;
                }
                const int s = cellCol0[size_t(j)], e = cellCol0[size_t(j) + 1] - 1;
                const int jr = std::min(j + 1, refW - 1);
                // The four planes at this row, left and right of the cell.
                float left[4], right[4];
                {
                    const size_t a0 = size_t(r0) * size_t(refW), a1 = size_t(r1) * size_t(refW);
                    const std::vector<float> *planes[4] = {&coefB, &coefY, &coefCb, &coefCr};
                    for (int k = 0; k < 4; ++k) {
                        const auto &P = *planes[k];
                        const float l = P[a0 + size_t(j)] + (P[a1 + size_t(j)] - P[a0 + size_t(j)]) * fy;
                        // The right-hand value comes from the next cell, or from the cell itself
                        // in the last column.
                        const float r = P[a0 + size_t(jr)] + (P[a1 + size_t(jr)] - P[a0 + size_t(jr)]) * fy;
                        left[k] = l;
                        right[k] = r;
                    }
                }
                // Vertical 1-4-6-4-1 sums of the luma over the cell's columns and two either side,
                // shared with the next edge cell of the row, which overlaps them by four columns.
                if (s - 2 < vsFrom || s - 2 > vsTo) {
                    // Starts again when this cell's columns do not join those already summed;
                    // otherwise the loop below adds just the missing ones.
                    vsFrom = vsTo = s - 2;
                    for (int d = 0; d < 5; ++d)
                        rows[d] = nv12 + size_t(std::clamp(i + d - 2, 0, frameH - 1)) * size_t(frameW);
                }
                for (; vsTo <= e + 2; ++vsTo) {
                    const int x = std::clamp(vsTo, 0, frameW - 1);
                    vs[vsTo + 2] = rows[0][x] + 4 * rows[1][x] + 6 * rows[2][x] + 4 * rows[3][x] + rows[4][x];
                }
                for (int x = s; x <= e; ++x) {
                    const float t = colT[size_t(x)];
                    // Scales the model to 1024 steps so that it takes byte samples directly: luma
                    // needs 1024 / 255 = 4.0157 and chroma, once centred on 128, 1024 / 127.5 =
                    // 8.0314.
                    const float B = (left[0] + (right[0] - left[0]) * t) * 1024;
                    const float Yc = (left[1] + (right[1] - left[1]) * t) * 4.0156865f;
                    const float U = (left[2] + (right[2] - left[2]) * t) * 8.031373f;
                    const float V = (left[3] + (right[3] - left[3]) * t) * 8.031373f;
                    // Because of the offset of two, col[0] is the sum at x - 2 and col[4] the one
                    // at x + 2.
                    const int *col = vs + x;
                    // The weights add up to 16 in each direction, 256 together, so this is a
                    // rounded division.
                    const int luma = (col[0] + 4 * col[1] + 6 * col[2] + 4 * col[3] + col[4] + 128) >> 8;
                    // Clearing the lowest bit finds the Cb byte of the pair shared by two pixels;
                    // Cr follows it.
                    const int pair = x & ~1;
                    const float cb = float(int(crow[pair]) - 128), cr = float(int(crow[pair + 1]) - 128);
                    const float v = B + (V * cr + (Yc * float(luma) + U * cb));
                    const int a = v >= 1024 ? 1024 : (v > 0 ? int(v) : 0); // NaN gives 0
                    out[x] = matteCurve[a];
                }
                ++j;
            }
        }
        if (!reuseClasses)
            stillGate.update(refY8.data(), refCb8.data(), refCr8.data(), refW, refH);
        // The matte handed out last becomes alphaPrev. The old buffer now in alphaOut is replaced
        // as a whole by one of the two branches below.
        std::swap(alphaOut, alphaPrev);
        // alphaWork is copied, not swapped, since later frames may keep its still cells.
        if (!fineOn || (stable && !judge.active)) {
            alphaOut = alphaWork;
            if (stable && fineOn && !judge.active)
                judge.idle();
        } else {
            const double t0 = steadyMs();
            fine.run(nv12, frameW, frameH, alphaWork.data(), alphaOut.data(), cellClass.data(), refW, refH,
                     cellCol0.data(), cellRow0.data());
            const double ms = steadyMs() - t0;
            // The first time is taken as it is, later ones count for a twentieth. Without the
            // stable mode, an average above 2.5 ms turns the fine pass off.
            fineMsEma = fineMsEma <= 0 ? ms : 0.95 * fineMsEma + 0.05 * ms;
            if (stable) {
                if (const int v = judge.note(ms))
                    judgeVerdict = v;
            } else if (fineMsEma > 2.5) {
                fineOn = false;
            }
        }
        // The first matte after a reset has no predecessor to blend with.
        if (!wasPrimed || stillGate.still.size() != rn)
            return;
        for (int ci = 0; ci < refH; ++ci)
            for (int cj = 0; cj < refW; ++cj) {
                const size_t cell = size_t(ci) * size_t(refW) + size_t(cj);
                if (cellClass[cell] != 1 || !stillGate.still[cell])
                    continue;
                for (int y = cellRow0[size_t(ci)]; y < cellRow0[size_t(ci) + 1]; ++y)
                    for (int x = cellCol0[size_t(cj)]; x < cellCol0[size_t(cj) + 1]; ++x) {
                        const size_t k = size_t(y) * size_t(frameW) + size_t(x);
                        const int prev = alphaPrev[k], d = int(alphaOut[k]) - prev, ad = std::abs(d);
                        if (stable) {
                            // In a still cell, small changes are dropped, medium ones taken by a
                            // quarter and large ones at once. From 100, a new 104 stays 100, 120
                            // gives 105, and 140 is taken as 140.
                            if (ad < 5)
                                alphaOut[k] = uint8_t(prev);
                            else if (ad < 32)
                                alphaOut[k] = uint8_t(prev + d / 4);
                        } else if (ad <= 23) {
                            // Division truncates towards zero, so differences below 8 leave the
                            // old value: from 100, 107 stays 100 and 120 gives 102.
                            alphaOut[k] = uint8_t(prev + d / 8);
                        }
                    }
            }
    }

    // Matte for a low-tier frame on which the model did not run: the coefficients of the last full
    // matte are applied to this frame's pixels. The still gate has to be updated first, as
    // makeAlpha leaves that out when the classes are reused.
    void rematteLow(const uint8_t *nv12)
    {
        if (!fineOn && !alphaOut.empty() && alphaOut.size() == alphaWork.size()) {
            stillGate.update(refY8.data(), refCb8.data(), refCr8.data(), refW, refH);
            reuseClasses = stillGate.primed && stillGate.still.size() == cellClass.size();
        }
        makeAlpha(nv12);
        reuseClasses = false;
    }
};

// Guards g_seg and the state behind it. Not recursive, so code that holds it must not call the
// entry points that take it.
std::mutex g_lock;
Seg *g_seg = nullptr;

// Under g_lock. Never destroyed: a camera thread may still call in at exit.
Seg &seg()
{
    if (!g_seg) {
        void *raw = ::operator new(sizeof(Seg));
        std::memset(raw, 0, sizeof(Seg));
        g_seg = new (raw) Seg;
    }
    return *g_seg;
}

// One frame under g_lock. Returns -1 if no segmentation is usable, else a sum of bits: 1 when
// `alpha` was written, 2 when the model ran and updated the mask, 4 when no new matte was made
// because the last one still serves. `alpha` may be null; if not, it must hold width x height
// bytes.
int frameLocked(Seg &s, const uint8_t *nv12, int width, int height, bool background, bool light, bool autoFrame,
                uint8_t *alpha)
{
    if (!s.ready)
        return -1;
    const bool effect = background || light;
    // Nothing wants the mask. The reset makes sure that a later start does not blend with a
    // picture from before the pause.
    if (!effect && !autoFrame) {
        s.resetPending = true;
        return 0;
    }
    if (!s.segLoaded)
        return -1;
    const double t0 = steadyMs();
    if (width != s.frameW || height != s.frameH || s.letterboxed != s.vetoOn)
        s.geometry(width, height);
    if (s.resetPending) {
        s.resetPending = false;
        s.hasHistory = false;
        s.alphaPrimed = false;
    }
    // Framing alone gets the model on every third frame. Effects get it on each frame, or on the
    // low tier on every second or third by governor level.
    int period = effect ? 1 : 3;
    if (s.lowTier && effect)
        period = s.governor.level == 0 ? 2 : 3;
    const int modeKey = (background ? 1 : 0) + (light ? 4 : 0);
    bool modelFrame = true;
    // The count moves on only with a history, so after a reset the model is tried on each frame
    // until a run succeeds.
    if (s.hasHistory) {
        ++s.frameCount;
        modelFrame = s.frameCount % period == 0;
    }
    bool fullMatte = true, rematte = false;
    if (s.lowTier && effect && !modelFrame && s.alphaPrimed && s.matteModeKey == modeKey) {
        fullMatte = false;
        // Needs guided coefficients to be worthwhile; at level 2 they are plain and do not depend
        // on the picture.
        rematte = s.stable && s.governor.level < 2;
    }
    // Both the model inputs and the matte read these planes, so they are filled once ahead of
    // either.
    if ((effect || modelFrame) && (fullMatte || rematte) && s.refH >= 1)
        s.refinePlanes(nv12);
    int result = 0;
    if (modelFrame) {
        bool ran = true;
        if (s.gridH >= 1)
            s.modelInput();
        const double ts = steadyMs();
        if (!s.infer()) {
            ran = false;
            // Earlier failures leave the last mask in use; the fifth in a row ends readiness until
            // the models are loaded anew.
            if (s.segFails >= 5) {
                s.ready = false;
                s.gaveUp = true;
                logLine("effects: the ONNX segmentation model failed five times in a row - the person mask is off");
                return -1;
            }
        }
        if (ran) {
            s.segMs = 0.9 * s.segMs + 0.1 * (steadyMs() - ts);
            s.takeContent();
            bool edgeRefined = false;
            // The edge model works only together with the veto, so switching the veto off stops
            // both.
            if (s.edgeOn && s.vetoOn && s.vetoLoaded && s.fillEdge(nv12)) {
                const double te = steadyMs();
                if (!s.inferEdge()) {
                    if (s.edge.fails >= 3)
                        s.edgeOn = false;
                } else {
                    s.edge.ms = 0.9 * s.edge.ms + 0.1 * (steadyMs() - te);
                    s.applyEdge();
                    edgeRefined = true;
                    if (s.segMs + s.veto.ms + s.edge.ms > 1.5 * tdx_fx_edge_budget_ms())
                        s.edgeOn = false;
                    // Counts model frames in a row with the edge model on and loadMs above 54; one
                    // calmer frame starts the count again, and 120 turn the edge model off.
                    s.overloadFrames = s.loadMs > 54 ? s.overloadFrames + 1 : 0;
                    if (s.overloadFrames >= 120 && s.edgeOn) {
                        s.edgeOn = false;
                        s.overloadFrames = 0;
                        logLine("effects: edge model off for this run (the effects cost stayed above 55 ms per frame)");
                    }
                }
            }
            // A function-local static, so the setting is read once and later changes to it have no
            // effect.
            static const bool firm = readFirmOnce();
            if (!edgeRefined && firm)
                segFirm(s.prob.data(), s.gridCells);
            if (s.vetoOn && s.vetoLoaded) {
                s.fillVeto();
                const double tv = steadyMs();
                if (s.inferVeto()) {
                    s.veto.ms = 0.9 * s.veto.ms + 0.1 * (steadyMs() - tv);
                    s.applyVeto();
                    // Past 36 ms for both models the veto goes. The next frame then sees that
                    // `letterboxed` differs, rebuilds the geometry and starts a new history.
                    if (s.segMs + s.veto.ms > 36)
                        s.vetoOn = false;
                } else if (s.veto.fails > 2) {
                    s.vetoOn = false;
                }
            }
            // Has to be read before the update, because finishFrame sets hasHistory.
            const bool had = s.hasHistory;
            if (s.lowTier)
                s.updateMaskLow();
            else
                s.updateMask();
            if (s.stable)
                s.stabGrid(!had);
            result = 2;
        }
    }
    // The model has not succeeded yet since the reset, so there is no mask to make a matte from.
    if (!s.hasHistory)
        return 0;
    auto copyOut = [&] {
        if (alpha && s.alphaOut.size() >= size_t(width) * size_t(height)) {
            std::memcpy(alpha, s.alphaOut.data(), size_t(width) * size_t(height));
            result |= 1;
        }
    };
    if (!effect || !fullMatte) {
        if (rematte) {
            s.rematteLow(nv12);
            copyOut();
        } else if (!fullMatte) {
            result |= 4;
        }
    } else {
        if (s.lowTier && s.governor.level >= 2)
            s.refinePlain();
        else
            s.refine();
        s.makeAlpha(nv12);
        if (s.lowTier)
            s.matteModeKey = modeKey;
        copyOut();
    }
    if (s.judgeVerdict != 0) {
        char text[200];
        std::snprintf(text, sizeof text, "effects: edge fine pass %s (median %.2f ms over %d frames, budget %.1f ms%s)",
                      s.judgeVerdict > 0 ? "on" : "off", s.judge.median, 31, 2.5,
                      s.judgeVerdict > 0 ? "" : "; tried again later");
        logLine(text);
        s.judgeVerdict = 0;
    }
    // The cost reported from outside is included, so the averages and the governor judge the whole
    // effect and not just this call.
    const double call = steadyMs() - t0, total = call + s.costMs;
    s.loadMs = 0.95 * s.loadMs + 0.05 * total;
    s.callMs = 0.95 * s.callMs + 0.05 * call;
    if (s.lowTier && effect) {
        const int change = s.governor.note(total, 15.0);
        // Logs level changes, and once only that the cheapest level is still too slow.
        if (change != 0 || (s.governor.capped && !s.cappedLogged)) {
            if (s.governor.capped)
                s.cappedLogged = true;
            char text[200];
            std::snprintf(text, sizeof text,
                          "effects: Low tier - %s: model every %d frames, %s matte (%.1f ms mean per frame, budget %.0f ms)",
                          change > 0 ? "over budget, cheaper"
                                     : (change < 0 ? "room again, back up" : "still over budget at the cheapest level"),
                          s.governor.level >= 1 ? 3 : 2, s.governor.level >= 2 ? "plain" : "guided", total, 15.0);
            logLine(text);
        }
    }
    return result;
}

} // namespace

// The release store pairs with logLine's acquire load, so what the caller prepared before
// installing the sink is visible to the thread that logs. Null stops logging.
void osegSetLog(void (*sink)(const char *text))
{
    g_log.store(sink, std::memory_order_release);
}

// A copy taken under the lock, so the values belong to one moment and stay readable while frames
// go on.
OsegView osegView()
{
    std::lock_guard guard(g_lock);
    const Seg &s = seg();
    OsegView v;
    v.inW = s.inW;
    v.inH = s.inH;
    v.gridX = s.gridX;
    v.gridY = s.gridY;
    v.gridW = s.gridW;
    v.gridH = s.gridH;
    v.refW = s.refW;
    v.refH = s.refH;
    v.vetoOn = s.vetoOn;
    v.edgeOn = s.edgeOn;
    v.edgeMapReady = s.edgeMapReady;
    v.hasHistory = s.hasHistory;
    v.lowTier = s.lowTier;
    v.stable = s.stable;
    v.fineOn = s.fineOn;
    v.frameCount = s.frameCount;
    v.governorLevel = s.governor.level;
    v.costMs = s.costMs;
    v.segMs = s.segMs;
    return v;
}

} // namespace tandro

using tandro::g_lock;
using tandro::seg;

// Sides must be even because NV12 shares each chroma pair among 2 x 2 pixels. Bad arguments and
// exceptions both give 0, and no exception leaves through the C interface.
extern "C" int32_t tdx_fx_oseg_frame(const uint8_t *nv12, int32_t width, int32_t height, int32_t background,
                                     int32_t light, int32_t autoFrame, uint8_t *alpha)
{
    if (!nv12 || width < 64 || height < 64 || (width & 1) || (height & 1))
        return 0;
    try {
        std::lock_guard guard(g_lock);
        return tandro::frameLocked(seg(), nv12, width, height, background != 0, light != 0, autoFrame != 0, alpha);
    } catch (...) {
        return 0;
    }
}

// The grid size is stored before the buffer is checked, so a call with a null `dst` returns 0 but
// still tells how many bytes are needed. A return of 1 means the mask was copied.
extern "C" int32_t tdx_fx_oseg_mask8(uint8_t *dst, int32_t dstLen, int32_t *outW, int32_t *outH)
{
    try {
        std::lock_guard guard(g_lock);
        auto &s = seg();
        if (!s.ready || !s.hasHistory || s.gridW < 1 || s.gridH < 1)
            return 0;
        if (outW)
            *outW = s.gridW;
        if (outH)
            *outH = s.gridH;
        if (!dst || dstLen < s.gridCells || s.mask8.size() < size_t(s.gridCells))
            return 0;
        std::memcpy(dst, s.mask8.data(), size_t(s.gridCells));
        return 1;
    } catch (...) {
        return 0;
    }
}

extern "C" int32_t tdx_fx_oseg_is_ready(void)
{
    try {
        std::lock_guard guard(g_lock);
        return seg().ready ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

// Only raises the flag; the history is dropped by the next frame that has work to do.
extern "C" void tdx_fx_oseg_reset(void)
{
    try {
        std::lock_guard guard(g_lock);
        seg().resetPending = true;
    } catch (...) {
    }
}

extern "C" void tdx_fx_oseg_note_cost(double ms)
{
    // Written as a negated range so that a NaN is rejected too; it would otherwise stay in the
    // average for good.
    if (!(ms >= 0 && ms <= 1000))
        return;
    try {
        std::lock_guard guard(g_lock);
        auto &s = seg();
        // One report moves the average by a tenth: 10 ms after 0 gives 1 ms.
        s.costMs = 0.9 * s.costMs + 0.1 * ms;
    } catch (...) {
    }
}

extern "C" double tdx_fx_oseg_ms(void)
{
    try {
        std::lock_guard guard(g_lock);
        return seg().callMs;
    } catch (...) {
        return 0;
    }
}

// First step of loading: frames get -1 from here until tdx_fx_oseg_ready succeeds. The tier and
// the stable mode are read here, not per frame.
extern "C" void tdx_fx_oseg_begin_load(void)
{
    try {
        std::lock_guard guard(g_lock);
        auto &s = seg();
        s.ready = s.segLoaded = s.vetoLoaded = s.vetoOn = s.edgeOn = s.edgeLoaded = false;
        s.edge.forget();
        s.edgeMapReady = false;
        s.lowTier = tandro::segTier() == 0;
        if (s.lowTier)
            s.fineOn = false;
        s.stable = tandro::segStableOn();
    } catch (...) {
    }
}

// Prepares the buffers of one model (0 segmentation, 1 veto, 2 edge), runs it and returns its time
// in ms, or -1 after a failure, which also marks the model as not loaded. The lock is held
// throughout, so frames wait meanwhile.
extern "C" double tdx_fx_oseg_measure(int32_t kind, int32_t width, int32_t height, const char *provider)
{
    if (width < 64 || width > 512 || height < 64 || height > 512)
        return -1;
    try {
        std::lock_guard guard(g_lock);
        auto &s = seg();
        const std::string prov = provider ? provider : "CPU";
        std::vector<float> *in = nullptr, *out = nullptr;
        int *fails = nullptr;
        int dummyFails = 0;
        if (kind == 0) {
            if (s.inW != width || s.inH != height || s.segInput.empty()) {
                s.inW = width;
                s.inH = height;
                s.inArea = width * height;
                const size_t n = size_t(s.inArea);
                s.segInput.assign(3 * n, 0.0f);
                // Sized for the whole input, so a smaller letterboxed grid fits later without new
                // storage.
                for (auto *v : {&s.segOutput, &s.mask, &s.state, &s.curY, &s.curCb, &s.curCr, &s.prevY, &s.prevCb,
                                &s.prevCr, &s.changeMap, &s.motionMap, &s.prob})
                    v->assign(n, 0.0f);
                s.mask8.assign(n, 0);
                s.gridX = s.gridY = 0;
                s.gridW = width;
                s.gridH = height;
                s.gridCells = s.inArea;
                s.hasHistory = false;
                // No accepted frame is this small, so the next one is sure to rebuild the
                // geometry.
                s.frameW = s.frameH = 0;
            }
            s.segLoaded = true;
            s.segProvider = prov;
            in = &s.segInput;
            out = &s.segOutput;
            fails = &dummyFails;
        } else if (kind == 1 || kind == 2) {
            tandro::ModelSlot &m = kind == 1 ? s.veto : s.edge;
            // A new input size means new tables at the next frame.
            if (m.size(width, height))
                s.frameW = s.frameH = 0;
            if (kind == 1) {
                s.vetoLoaded = true;
                s.vetoProvider = prov;
            } else {
                s.edgeLoaded = true;
            }
            in = &m.input;
            out = &m.output;
            // Trial runs count on a local variable and leave the failure count used by frames
            // alone.
            fails = &dummyFails;
        } else {
            return -1;
        }
        // The fastest of five timed runs after three to warm up: what this computer can do, which a
        // busy moment elsewhere in the app (its start, a page loading) does not hide.
        double fastest = -1;
        bool ok = true;
        for (int i = 0; i < 8 && ok; ++i) {
            const double t0 = tandro::steadyMs();
            ok = s.run(kind, *in, *out, *fails);
            const double took = tandro::steadyMs() - t0;
            if (ok && i >= 3)
                fastest = fastest < 0 ? took : std::min(fastest, took);
        }
        const double ms = ok ? fastest : -1;
        if (ok) {
            if (kind != 0) {
                tandro::ModelSlot &m = kind == 1 ? s.veto : s.edge;
                // Starting value of the running average. A segmentation time is only returned;
                // tdx_fx_oseg_ready receives it as `ms`.
                m.ms = ms;
                m.fails = 0;
            }
            return ms;
        }
        if (kind == 0) {
            s.segLoaded = false;
        } else if (kind == 1) {
            s.veto.ms = -1;
            s.veto.fails = 0;
            s.vetoLoaded = false;
        } else {
            s.clearEdge();
        }
        return -1;
    } catch (...) {
        return -1;
    }
}

// Without the segmentation, frames return -1. Dropping the veto also stops the edge model, since
// frames run that one only beside it.
extern "C" void tdx_fx_oseg_drop(int32_t kind)
{
    try {
        std::lock_guard guard(g_lock);
        auto &s = seg();
        if (kind == 0)
            s.segLoaded = false;
        else if (kind == 1)
            s.vetoLoaded = s.vetoOn = false;
        else if (kind == 2)
            s.clearEdge();
    } catch (...) {
    }
}

// A model that failed its measurement passes -1 and so does not fit; a NaN fails the comparisons
// as well. Running frames allow 1.5 times this budget before they switch the edge model off.
extern "C" int32_t tdx_fx_oseg_edge_fits(double segMs, double vetoMs, double edgeMs)
{
    return segMs >= 0 && vetoMs >= 0 && edgeMs >= 0 && segMs + vetoMs + edgeMs <= tdx_fx_edge_budget_ms() ? 1 : 0;
}

// Last step of loading: chooses the models in use, clears the history and lets frames through.
// Returns 0 and changes nothing if `ms` is negative or NaN or the segmentation is not loaded.
// `out` receives a summary, cut to fit.
extern "C" int32_t tdx_fx_oseg_ready(const char *name, int32_t veto, int32_t edge, const char *vetoText,
                                     const char *edgeText, char *out, int32_t outSize, double ms)
{
    try {
        std::lock_guard guard(g_lock);
        auto &s = seg();
        if (!(ms >= 0) || !s.segLoaded)
            return 0;
        s.segModelName = name ? name : "";
        s.segMs = ms;
        s.segFails = 0;
        if (veto) {
            s.vetoOn = s.vetoLoaded;
        } else {
            s.vetoOn = false;
            s.vetoLoaded = false;
        }
        // The edge model needs the veto. If it stays off, its buffers are emptied and geometry
        // builds no tables for it.
        if (s.vetoOn && edge)
            s.edgeOn = s.edgeLoaded;
        if (!s.edgeOn)
            s.clearEdge();
        s.hasHistory = s.alphaPrimed = s.gaveUp = false;
        s.ready = s.resetPending = true;
        char head[640];
        std::snprintf(head, sizeof head, "ready - %s %dx%d, %s, %.1f ms per segmentation (every %d frame%s), %s, %s, %s",
                      s.segModelName.c_str(), s.inW, s.inH, s.segProvider.c_str(), ms, 1, "",
                      s.vetoOn ? "letterboxed" : "squashed", vetoText ? vetoText : "", edgeText ? edgeText : "");
        std::string text = head;
        if (s.lowTier) {
            text += ", Low tier: model every 2nd frame (governor: every 3rd / plain matte over budget), ";
            text += std::to_string(1);
            text += " model thread, no flow / fine pass / background denoise";
        }
        if (s.stable && s.lowTier)
            text += ", VB edge: S57 stable (grid temporal filter by picture motion + still-edge alpha filter; re-used "
                    "frames re-matted on this frame)";
        else if (s.stable)
            text += ", VB edge: S57 stable (grid temporal filter by picture motion + still-edge alpha filter; fine pass "
                    "judged on its median after a warm-up)";
        else
            text += ", VB edge: S56 path (TANDRO_VB_STAB=0)";
        if (out && outSize >= 1) {
            // One byte is kept back for the terminator, so a size of 1 gives an empty string.
            const size_t n = std::min(text.size(), size_t(outSize - 1));
            std::memcpy(out, text.data(), n);
            out[n] = '\0';
        }
        return 1;
    } catch (...) {
        return 0;
    }
}

// Returns 1 when running. While off it returns 0 but still writes the reason, so the text is meant
// to be read in both cases.
extern "C" int32_t tdx_fx_oseg_status(char *out, int32_t outSize)
{
    if (!out || outSize < 1)
        return 0;
    try {
        std::lock_guard guard(g_lock);
        const auto &s = seg();
        if (!s.ready) {
            std::snprintf(out, size_t(outSize), "%s", s.gaveUp ? "off (gave up after 5 failed runs)" : "off");
            return 0;
        }
        char vetoPart[64], edgePart[64];
        if (s.vetoOn)
            std::snprintf(vetoPart, sizeof vetoPart, "veto %s %.1f ms", s.vetoProvider.c_str(), s.veto.ms);
        else
            std::snprintf(vetoPart, sizeof vetoPart, "veto off");
        if (s.edgeOn)
            std::snprintf(edgePart, sizeof edgePart, "edge CPU %.1f ms", s.edge.ms);
        else
            std::snprintf(edgePart, sizeof edgePart, "edge off");
        std::snprintf(out, size_t(outSize), "%s %dx%d %s %.1f ms, %s, %s, fine pass %s, %.1f ms per frame (model + matte)",
                      s.segModelName.c_str(), s.inW, s.inH, s.segProvider.c_str(), s.segMs, vetoPart, edgePart,
                      s.fineOn ? "on" : "off", s.callMs);
        return 1;
    } catch (...) {
        out[0] = '\0';
        return 0;
    }
}
