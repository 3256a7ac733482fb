#pragma once
// What the peer reads from the server's session descriptions and candidates, as plain text:
// none of it needs GStreamer. The peer's GStreamer-free members live beside these readers.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <set>

namespace tandro::livekit::LkPeerText {

// The mids of a description's m-sections, in order.
QStringList midsOf(const QString &sdp);
// mid → msid ("stream track") of each m-section.
std::map<QString, QString> msidsOf(const QString &sdp);
// Every SSRC the description names.
std::set<uint32_t> ssrcsOf(const QString &sdp);
// SSRC → the track id of the m-section that names it (the second word of its msid).
std::map<uint32_t, QString> ssrcTracksOf(const QString &sdp);
// A candidate on 127.0.0.0/8.
bool loopbackCandidate(const QString &candidate);

} // namespace tandro::livekit::LkPeerText
