#pragma once
// Errors of the media room client. A kind's value is the number the meeting logs and
// decides on (a disconnect code, "device access denied" and so on).

#include <QString>

#include <expected>
#include <optional>
#include <type_traits>

namespace tandro::room {

enum class RoomErrorKind : int {
    Unknown = 0,
    Cancelled = 100,
    TimedOut = 101,
    AddressNotParsed = 102,
    DataNotConverted = 103,
    InvalidState = 104,
    InvalidParameter = 105,
    WebRtc = 201,
    Network = 202,
    Validation = 203,
    ServiceNotFound = 204,
    DuplicateIdentity = 500,
    ServerShutdown = 501,
    ParticipantRemoved = 502,
    RoomDeleted = 503,
    StateMismatch = 504,
    JoinFailure = 505,
    InsufficientPermissions = 506,
    ServerPingTimedOut = 601,
    DeviceNotFound = 701,
    CaptureFormatNotFound = 702,
    FrameRateRangeNotResolved = 703,
    CapturerDimensionsNotResolved = 704,
    DeviceAccessDenied = 705,
    AudioEngine = 801,
    AudioSession = 802,
    SoundPlayer = 803,
    CodecNotSupported = 901,
    EncryptionFailed = 1001,
    DecryptionFailed = 1002,
    HostedServiceOnly = 1101,
    RegionManager = 1102,
};

struct RoomError
{
    RoomErrorKind kind = RoomErrorKind::Unknown;
    QString message;

    int code() const { return static_cast<int>(kind); }
};

// A value or the error that kept it from being made. Not std::expected for values: GCC 12
// cannot compile a coroutine task whose result is an expected of a comparable type.
template <typename T> class RoomValue
{
public:
    template <typename U = T>
    requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, RoomValue> &&
             !std::is_same_v<std::remove_cvref_t<U>, std::unexpected<RoomError>>) RoomValue(U &&value)
        : m_value(std::forward<U>(value))
    {
    }
    // Empty, as a task result is before its coroutine returns.
    RoomValue() = default;
    RoomValue(std::unexpected<RoomError> error)
        : m_error(std::move(error).error())
    {
    }

    bool has_value() const { return m_value.has_value(); }
    explicit operator bool() const { return has_value(); }
    T &operator*() & { return *m_value; }
    const T &operator*() const & { return *m_value; }
    T &&operator*() && { return std::move(*m_value); }
    T *operator->() { return &*m_value; }
    const T *operator->() const { return &*m_value; }
    const RoomError &error() const { return m_error; }

private:
    std::optional<T> m_value;
    RoomError m_error;
};

namespace detail {
template <typename T> struct RoomResultOf
{
    using type = RoomValue<T>;
};
template <> struct RoomResultOf<void>
{
    using type = std::expected<void, RoomError>;
};
} // namespace detail

template <typename T> using RoomResult = typename detail::RoomResultOf<T>::type;

inline std::unexpected<RoomError> roomError(RoomErrorKind kind, QString message = {})
{
    return std::unexpected(RoomError{kind, std::move(message)});
}

} // namespace tandro::room
