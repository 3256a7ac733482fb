// The far end's mix: what the speaker pulls from several remote tracks' inputs, as they run
// ahead, fall behind, come and go.
#include "FarEndMixer.h"
#include "TestEnv.h"

#include <QTest>

using namespace tandro::room;

namespace {

// A block whose every sample is `value` on each of `channels` channels.
struct Flat
{
    AudioBlock block;
    Flat(float value, int channels = 1)
        : block(channels)
    {
        for (int c = 0; c < channels; ++c)
            std::fill(block.buffer().channel(c), block.buffer().channel(c) + AudioBuffer::kFrames, value);
    }
    // Left and right apart.
    Flat(float left, float right)
        : block(2)
    {
        std::fill(block.buffer().channel(0), block.buffer().channel(0) + AudioBuffer::kFrames, left);
        std::fill(block.buffer().channel(1), block.buffer().channel(1) + AudioBuffer::kFrames, right);
    }
};

constexpr int kStartBlocks = FarEndMixer::kStartFrames / AudioBuffer::kFrames;

} // namespace

class TstFarEndMixer : public QObject
{
    Q_OBJECT

    // The first and last sample of the next pulled block.
    static std::pair<float, float> pullEnds(FarEndMixer &mixer)
    {
        AudioBlock out;
        mixer.pull(out.buffer());
        return {out.buffer().channel(0)[0], out.buffer().channel(0)[AudioBuffer::kFrames - 1]};
    }

private slots:
    void sums_data()
    {
        QTest::addColumn<float>("a");
        QTest::addColumn<float>("b");
        QTest::addColumn<float>("heard");
        QTest::newRow("two voices add") << 1000.0f << 2000.0f << 3000.0f;
        QTest::newRow("a track at volume 0 adds nothing") << 1000.0f << 0.0f << 1000.0f;
        QTest::newRow("loud voices are held to full scale") << 30000.0f << 30000.0f << 32767.0f;
        QTest::newRow("and so are loud negative ones") << -30000.0f << -30000.0f << -32768.0f;
    }

    void sums()
    {
        QFETCH(float, a);
        QFETCH(float, b);
        QFETCH(float, heard);
        FarEndMixer mixer;
        int one = 0, two = 0;
        mixer.addInput(&one);
        mixer.addInput(&two);
        Flat fa(a), fb(b);
        for (int i = 0; i < kStartBlocks; ++i) {
            mixer.push(&one, fa.block.buffer());
            mixer.push(&two, fb.block.buffer());
        }
        QCOMPARE(pullEnds(mixer), std::pair(heard, heard));
    }

    // A stereo track is heard as the middle of its two channels.
    void stereoIsAveraged()
    {
        FarEndMixer mixer;
        int one = 0;
        mixer.addInput(&one);
        Flat stereo(1000.0f, 3000.0f);
        for (int i = 0; i < kStartBlocks; ++i)
            mixer.push(&one, stereo.block.buffer());
        QCOMPARE(pullEnds(mixer), std::pair(2000.0f, 2000.0f));
    }

    // Nothing sounds before an input holds a few blocks, and again after it ran dry; a block
    // for a track without an input, or one that went, is not heard.
    void waitsForAFewBlocks()
    {
        FarEndMixer mixer;
        int one = 0, stranger = 0;
        mixer.addInput(&one);
        Flat voice(500.0f);
        mixer.push(&stranger, voice.block.buffer());
        for (int i = 0; i < kStartBlocks - 1; ++i)
            mixer.push(&one, voice.block.buffer());
        QCOMPARE(pullEnds(mixer), std::pair(0.0f, 0.0f));
        mixer.push(&one, voice.block.buffer());
        for (int i = 0; i < kStartBlocks; ++i)
            QCOMPARE(pullEnds(mixer), std::pair(500.0f, 500.0f));
        QCOMPARE(pullEnds(mixer), std::pair(0.0f, 0.0f));
        mixer.push(&one, voice.block.buffer());
        QCOMPARE(pullEnds(mixer), std::pair(0.0f, 0.0f));
        mixer.removeInput(&one);
        QCOMPARE(mixer.inputCount(), 0);
        for (int i = 0; i < kStartBlocks; ++i)
            mixer.push(&one, voice.block.buffer());
        QCOMPARE(pullEnds(mixer), std::pair(0.0f, 0.0f));
    }

    // A track delivering far ahead of the speaker keeps its newest sound and no more than the
    // start amount: the delay it adds stays bounded.
    void aTrackFarAheadIsCutBack()
    {
        FarEndMixer mixer;
        int one = 0;
        mixer.addInput(&one);
        const int most = FarEndMixer::kMostFrames / AudioBuffer::kFrames;
        for (int i = 0; i <= most; ++i) {
            Flat numbered(float(i + 1));
            mixer.push(&one, numbered.block.buffer());
        }
        // The oldest blocks went; the last kStartBlocks remain, oldest first.
        for (int i = 0; i < kStartBlocks; ++i) {
            const float expected = float(most + 2 - kStartBlocks + i);
            QCOMPARE(pullEnds(mixer), std::pair(expected, expected));
        }
        QCOMPARE(pullEnds(mixer), std::pair(0.0f, 0.0f));
    }

    // An input added twice is one input, and removing an unknown one changes nothing.
    void inputsAreCountedOnce()
    {
        FarEndMixer mixer;
        int one = 0, other = 0;
        mixer.addInput(&one);
        mixer.addInput(&one);
        mixer.removeInput(&other);
        QCOMPARE(mixer.inputCount(), 1);
        Flat voice(700.0f);
        for (int i = 0; i < kStartBlocks; ++i)
            mixer.push(&one, voice.block.buffer());
        QCOMPARE(pullEnds(mixer), std::pair(700.0f, 700.0f));
    }
};

TANDRO_TEST_MAIN_CORE(TstFarEndMixer)
#include "tst_far_end_mixer.moc"
