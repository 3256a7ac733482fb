/*
 * Supplies one shared hardware object that echoes the given uid as its output and declines every
 * speaker volume raise.
 */
#include "MtAudioHardware.h"

namespace {

class SystemHardware : public MtAudioHardware
{
public:
    std::optional<Output> output(const QString &uid) const override { return Output{uid, std::nullopt, false}; }
    bool turnUpSpeakerVolume(const QString &) override { return false; }
};

} // namespace

MtAudioHardware &MtAudioHardware::system()
{
    static SystemHardware hardware;
    return hardware;
}
