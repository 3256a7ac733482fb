'use strict';
// Writes this target's seeds with the room server's own encoder: each seed is what a server
// might say to one client, a join answer first, as two bytes of length and the message.
// usage: node make-seeds.js <room's node_modules> <seeds folder>
const path = require('path');
const lk = require(path.join(process.argv[2], '@livekit/protocol'));
const { writeSignalSeeds } = require('../support/signal-seeds');

const out = process.argv[3];

const sdp = (mids) => ['v=0', 'o=- 2 0 IN IP4 127.0.0.1', 's=-', 't=0 0', `a=group:BUNDLE ${mids.join(' ')}`,
    ...mids.flatMap((m, i) => [i ? 'm=video 9 UDP/TLS/RTP/SAVPF 96' : 'm=audio 9 UDP/TLS/RTP/SAVPF 111', `a=mid:${m}`,
        `a=msid:PA_bob TR_${m}`, `a=ssrc:${1000 + i} cname:bob`]), ''].join('\r\n');
const track = (sid, type, source) => new lk.TrackInfo({ sid, type, source, name: sid, width: 640, height: 360 });
const bob = new lk.ParticipantInfo({ sid: 'PA_bob', identity: 'bob', name: 'Bob', metadata: '{"role":"host"}',
    state: lk.ParticipantInfo_State.ACTIVE, joinedAtMs: 1767000000000n,
    permission: new lk.ParticipantPermission({ canSubscribe: true, canPublish: true, canPublishData: true }),
    tracks: [track('TR_a', lk.TrackType.AUDIO, lk.TrackSource.MICROPHONE), track('TR_v', lk.TrackType.VIDEO, lk.TrackSource.CAMERA)] });
const me = new lk.ParticipantInfo({ sid: 'PA_me', identity: 'me', name: 'Me', state: lk.ParticipantInfo_State.JOINED });
const join = (extra = {}) => ({ case: 'join', value: new lk.JoinResponse({
    room: new lk.Room({ sid: 'RM_1', name: 'class', metadata: '', creationTimeMs: 1767000000000n }),
    participant: me, otherParticipants: [bob], serverVersion: '1.8.0', pingInterval: 5, pingTimeout: 15,
    iceServers: [new lk.ICEServer({ urls: ['stun:127.0.0.1:3478', 'turn:127.0.0.1:3478?transport=tcp', 'turns:[::1]'],
        username: 'u@x/1', credential: 'p:w' })],
    clientConfiguration: new lk.ClientConfiguration({}), ...extra }) });
const candidate = (target, ip) => ({ case: 'trickle', value: new lk.TrickleRequest({ target,
    candidateInit: JSON.stringify({ candidate: `candidate:1 1 udp 2122260223 ${ip} 50000 typ host`, sdpMid: '0', sdpMLineIndex: 0 }) }) });
const carol = (state) => new lk.ParticipantInfo({ sid: 'PA_carol', identity: 'carol', name: 'Carol', state });

const seeds = {
    join: [join()],
    join_relay: [join({ clientConfiguration: new lk.ClientConfiguration({ forceRelay: lk.ClientConfigSetting.ENABLED }),
        otherParticipants: [bob, carol(lk.ParticipantInfo_State.ACTIVE)] })],
    update: [join(), { case: 'update', value: new lk.ParticipantUpdate({ participants: [carol(lk.ParticipantInfo_State.ACTIVE),
        new lk.ParticipantInfo({ sid: 'PA_bob2', identity: 'bob', name: 'Bob again' })] }) },
        { case: 'update', value: new lk.ParticipantUpdate({ participants: [carol(lk.ParticipantInfo_State.DISCONNECTED)] }) }],
    offer: [join(), { case: 'offer', value: new lk.SessionDescription({ type: 'offer', sdp: sdp(['0', '1']), id: 3 }) },
        candidate(lk.SignalTarget.SUBSCRIBER, '127.0.0.1'), candidate(lk.SignalTarget.PUBLISHER, '192.0.2.7')],
    answer: [join(), { case: 'answer', value: new lk.SessionDescription({ type: 'answer', sdp: sdp(['0']), id: 1 }) },
        { case: 'mediaSectionsRequirement', value: new lk.MediaSectionsRequirement({ numAudios: 2, numVideos: 3 }) },
        { case: 'answer', value: new lk.SessionDescription({ type: 'answer', sdp: sdp(['0', '1', '2']), id: 2 }) }],
    news: [join(), { case: 'speakersChanged', value: new lk.SpeakersChanged({ speakers: [new lk.SpeakerInfo({ sid: 'PA_bob', level: 0.7, active: true }),
        new lk.SpeakerInfo({ sid: 'PA_me', level: 0.2, active: true })] }) },
        { case: 'connectionQuality', value: new lk.ConnectionQualityUpdate({ updates: [new lk.ConnectionQualityInfo({ participantSid: 'PA_bob', quality: lk.ConnectionQuality.POOR })] }) },
        { case: 'mute', value: new lk.MuteTrackRequest({ sid: 'TR_mine', muted: true }) },
        { case: 'roomUpdate', value: new lk.RoomUpdate({ room: new lk.Room({ sid: 'RM_1', name: 'class', activeRecording: true }) }) },
        { case: 'trackPublished', value: new lk.TrackPublishedResponse({ cid: 'cam', track: track('TR_mine', lk.TrackType.VIDEO, lk.TrackSource.CAMERA) }) },
        { case: 'subscribedQualityUpdate', value: new lk.SubscribedQualityUpdate({ trackSid: 'TR_mine',
            subscribedQualities: [new lk.SubscribedQuality({ quality: lk.VideoQuality.HIGH, enabled: false })] }) },
        { case: 'refreshToken', value: 'token2' }, { case: 'pong', value: 5n }, { case: 'pongResp', value: new lk.Pong({ lastPingTimestamp: 5n, timestamp: 6n }) }],
    leave_rejoin: [join(), { case: 'leave', value: new lk.LeaveRequest({ canReconnect: true, action: lk.LeaveRequest_Action.RECONNECT,
        reason: lk.DisconnectReason.SIGNAL_CLOSE }) }],
    leave: [join(), { case: 'leave', value: new lk.LeaveRequest({ action: lk.LeaveRequest_Action.DISCONNECT, reason: lk.DisconnectReason.PARTICIPANT_REMOVED }) }],
    leave_first: [{ case: 'leave', value: new lk.LeaveRequest({ action: lk.LeaveRequest_Action.DISCONNECT, reason: lk.DisconnectReason.DUPLICATE_IDENTITY }) }],
    reconnect: [{ case: 'reconnect', value: new lk.ReconnectResponse({ iceServers: [new lk.ICEServer({ urls: ['stun:127.0.0.1'] })] }) },
        { case: 'update', value: new lk.ParticipantUpdate({ participants: [bob] }) }],
};

writeSignalSeeds(lk, out, seeds);
