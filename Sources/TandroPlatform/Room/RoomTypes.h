#pragma once
// Plain values of the media room client: states, options and device descriptions.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tandro::room {

enum class ConnectionState { Disconnected, Connecting, Reconnecting, Connected };
enum class ParticipantKind { Standard, Ingress, Egress, Sip, Agent };
enum class ConnectionQuality { Unknown, Lost, Poor, Good, Excellent };
enum class TrackKind { Audio, Video };
enum class TrackSource { Unknown, Camera, Microphone, ScreenShareVideo, ScreenShareAudio };
// 1 is AES-GCM frame encryption.
enum class EncryptionType : int { None = 0, Gcm = 1, Custom = 2 };
// A participant's frame cryptor; 3 and above are errors.
enum class CryptorState : int {
    New = 0,
    Ok = 1,
    KeyRatcheted = 2,
    MissingKey = 3,
    EncryptionFailed = 4,
    DecryptionFailed = 5,
    InternalError = 6,
};

struct VideoDimensions
{
    int width = 0;
    int height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const VideoDimensions &) const = default;
};

enum class CameraPosition { Unspecified, Front, Back };

struct CameraCaptureOptions
{
    QString deviceId; // empty: the system's default camera
    CameraPosition position = CameraPosition::Unspecified;
    VideoDimensions dimensions{1280, 720};
    int fps = 30;
};

// One switch for each stage of microphone processing; `platform` picks the system's own
// voice processing where the room client could do it either way.
struct AudioProcessingOptions
{
    bool echoCancellation = true;
    bool autoGainControl = true;
    bool noiseSuppression = true;
    bool highpassFilter = true;
    bool typingNoiseDetection = false;
    bool platformEcho = false;
    bool platformGain = false;
    bool platformNoise = false;
    bool operator==(const AudioProcessingOptions &) const = default;
};

struct AudioCaptureOptions
{
    QString deviceId; // empty: the manager's current input
    AudioProcessingOptions processing;
};

struct ScreenShareCaptureOptions
{
    VideoDimensions dimensions{1920, 1080};
    int fps = 30;
    bool showCursor = true;
    bool appAudio = false;
    bool includeCurrentApplication = false;
    QStringList excludedWindowIds;
};

struct VideoEncoding
{
    int maxBitrate = 0; // bits per second
    int maxFps = 0;
};

struct VideoLayer
{
    VideoDimensions dimensions;
    VideoEncoding encoding;
};

enum class VideoCodec { Vp8, H264, Vp9, Av1 };
enum class DegradationPreference { Auto, Balanced, MaintainFramerate, MaintainResolution, Disabled };

struct VideoPublishOptions
{
    QString name;
    std::optional<VideoEncoding> encoding;
    std::optional<VideoEncoding> screenShareEncoding;
    bool simulcast = true;
    std::vector<VideoLayer> simulcastLayers;
    VideoCodec preferredCodec = VideoCodec::Vp8;
    std::optional<VideoCodec> backupCodec;
    DegradationPreference degradation = DegradationPreference::Auto;
};

struct AudioPublishOptions
{
    QString name;
    int maxBitrate = 0; // 0: the client's default
    bool dtx = true;
    bool red = true;
    // Two channels sent as Opus stereo (music, a film's sound); a voice goes as one.
    bool stereo = false;
};

struct DataPublishOptions
{
    QStringList destinationIdentities; // empty: everyone
    QString topic;
    bool reliable = false;
    // A reliable message the client took but never sent (its session ended while it waited):
    // called once, later, on the client's thread.
    std::function<void()> undelivered = nullptr;
};

class KeyProvider;

struct E2eeOptions
{
    KeyProvider *keyProvider = nullptr;
    EncryptionType encryptionType = EncryptionType::Gcm;
};

struct RoomOptions
{
    CameraCaptureOptions defaultCameraCapture;
    ScreenShareCaptureOptions defaultScreenShareCapture;
    AudioCaptureOptions defaultAudioCapture;
    VideoPublishOptions defaultVideoPublish;
    AudioPublishOptions defaultAudioPublish;
    DataPublishOptions defaultDataPublish;
    bool adaptiveStream = false;
    bool dynacast = false;
    bool stopLocalTrackOnUnpublish = true;
    bool suspendLocalVideoInBackground = true;
    std::optional<E2eeOptions> e2ee;
    bool reportRemoteTrackStatistics = false;
    bool singlePeerConnection = false;
    // Media only through the TURN servers the room hands out.
    bool relayOnly = false;
};

struct ParticipantPermissions
{
    bool canSubscribe = true;
    bool canPublish = true;
    bool canPublishData = true;
    bool hidden = false;
    bool recorder = false;
    bool operator==(const ParticipantPermissions &) const = default;
};

struct AudioDevice
{
    QString deviceId;
    QString name;
    bool operator==(const AudioDevice &) const = default;
};

struct CameraDevice
{
    QString uniqueId;
    QString localizedName;
    CameraPosition position = CameraPosition::Unspecified;
    bool operator==(const CameraDevice &) const = default;
};

} // namespace tandro::room
