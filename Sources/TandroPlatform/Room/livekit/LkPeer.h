#pragma once
// One WebRTC peer connection (GStreamer webrtcbin) carrying LiveKit's "_reliable" and "_lossy"
// data channels. ICE stays on 127.0.0.1. webrtcbin calls back on its own threads; every signal
// of this object is emitted on the thread that owns it.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

typedef struct _GstElement GstElement;
typedef struct _GstWebRTCDataChannel GstWebRTCDataChannel;

namespace tandro::livekit {

class LkPeer : public QObject
{
    Q_OBJECT
public:
    enum class Channel { Reliable, Lossy };
    Q_ENUM(Channel)

    explicit LkPeer(const QString &name, QObject *parent = nullptr);
    ~LkPeer() override;

    // False when GStreamer or webrtcbin is missing; the reason is in errorString().
    bool isValid() const { return m_webrtc != nullptr; }
    QString errorString() const { return m_error; }

    // The channels this side opens (in-band, or negotiated ids 100/101); before the first offer.
    void createDataChannels(bool negotiated);
    void createOffer();
    void setRemoteDescription(const QString &type, const QString &sdp);
    void addRemoteCandidate(int mlineIndex, const QString &candidate);
    bool send(Channel channel, const QByteArray &bytes);
    bool channelsOpen() const;

Q_SIGNALS:
    void localDescription(const QString &type, const QString &sdp);
    void localCandidate(int mlineIndex, const QString &mid, const QString &candidate);
    void dataReceived(tandro::livekit::LkPeer::Channel channel, const QByteArray &bytes);
    void channelsOpened();
    void connectionFailed(const QString &reason);

private:
    struct Callbacks;
    friend struct Callbacks;
    void adopt(GstWebRTCDataChannel *channel);
    void fail(const QString &reason);

    QString m_name;
    QString m_error;
    GstElement *m_pipeline = nullptr;
    GstElement *m_webrtc = nullptr;
    GstWebRTCDataChannel *m_reliable = nullptr;
    GstWebRTCDataChannel *m_lossy = nullptr;
    QStringList m_mids;
};

} // namespace tandro::livekit
