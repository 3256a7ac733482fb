'use strict';
// Writes this target's seeds with the room server's own encoder, after the room client's tests
// (serverNews, the rejoin and leave cases): a join answer first, then what a server says while
// the meeting runs, each as two bytes of length and the message. The client's own tracks are
// TR_mic and TR_cam, as the target's server names them.
// usage: node make-seeds.js <node_modules with @livekit/protocol> <seeds folder>
const path = require('path');
const lk = require(path.join(process.argv[2], '@livekit/protocol'));
const { writeSignalSeeds } = require('../support/signal-seeds');

const out = process.argv[3];

const P = lk.ParticipantInfo_State;
const track = (sid, type, source, extra = {}) => new lk.TrackInfo({ sid, type, source, name: sid, width: 640, height: 360, ...extra });
const cam = (sid, muted = false) => track(sid, lk.TrackType.VIDEO, lk.TrackSource.CAMERA, { muted });
const mic = (sid, muted = false) => track(sid, lk.TrackType.AUDIO, lk.TrackSource.MICROPHONE, { muted });
const permission = (extra = {}) => new lk.ParticipantPermission({ canSubscribe: true, canPublish: true, canPublishData: true, ...extra });
const person = (sid, identity, state, tracks = [], extra = {}) => new lk.ParticipantInfo({ sid, identity, name: identity.toUpperCase(),
    metadata: `meta of ${identity}`, state, joinedAtMs: 1700000000123n, permission: permission(), tracks, ...extra });
const me = person('PA_me', 'me', P.JOINED);
const bob = person('PA_bob', 'bob', P.ACTIVE, [mic('TR_bob_a'), cam('TR_bob_v')]);
const dave = (tracks, state = P.ACTIVE, extra = {}) => person('PA_dave', 'dave', state, tracks,
    { kind: lk.ParticipantInfo_Kind.AGENT, ...extra });
const join = (extra = {}) => ({ case: 'join', value: new lk.JoinResponse({
    room: new lk.Room({ sid: 'RM_1', name: 'lesson', metadata: '', creationTimeMs: 1767000000000n }),
    participant: me, otherParticipants: [bob], serverVersion: '1.8.0', pingInterval: 5, pingTimeout: 15,
    iceServers: [new lk.ICEServer({ urls: ['stun:127.0.0.1:3478'] })],
    clientConfiguration: new lk.ClientConfiguration({}), ...extra }) });
const update = (...participants) => ({ case: 'update', value: new lk.ParticipantUpdate({ participants }) });
const speakers = (...list) => ({ case: 'speakersChanged', value: new lk.SpeakersChanged({
    speakers: list.map(([sid, level, active]) => new lk.SpeakerInfo({ sid, level, active })) }) });
const quality = (...list) => ({ case: 'connectionQuality', value: new lk.ConnectionQualityUpdate({
    updates: list.map(([participantSid, q]) => new lk.ConnectionQualityInfo({ participantSid, quality: q })) }) });
const mute = (sid, muted) => ({ case: 'mute', value: new lk.MuteTrackRequest({ sid, muted }) });
const roomUpdate = (extra) => ({ case: 'roomUpdate', value: new lk.RoomUpdate({ room: new lk.Room({ sid: 'RM_1', name: 'lesson', ...extra }) }) });
const leave = (action, reason, canReconnect = false) => ({ case: 'leave', value: new lk.LeaveRequest({ action, reason, canReconnect }) });
const layers = (trackSid, ...list) => ({ case: 'subscribedQualityUpdate', value: new lk.SubscribedQualityUpdate({ trackSid,
    subscribedQualities: list.map(([q, enabled]) => new lk.SubscribedQuality({ quality: q, enabled })) }) });
const permissions = (trackSid) => ({ case: 'subscriptionPermissionUpdate', value: new lk.SubscriptionPermissionUpdate({
    participantSid: 'PA_bob', trackSid, allowed: false }) });

const seeds = {
    join: [join()],
    join_alone: [join({ otherParticipants: [] })],
    join_crowd: [join({ otherParticipants: [bob, dave([cam('TR_cam_d')]), person('PA_eve', 'eve', P.JOINED)] })],
    join_watcher: [join({ participant: person('PA_me', 'me', P.JOINED, [], { permission: permission({ canPublish: false }) }) })],
    tracks: [join(), update(dave([cam('TR_cam_d')])), update(dave([cam('TR_cam_d', true), track('TR_screen', lk.TrackType.VIDEO, lk.TrackSource.SCREEN_SHARE)])),
        update(dave([track('TR_screen', lk.TrackType.VIDEO, lk.TrackSource.SCREEN_SHARE)])), update(dave([], P.DISCONNECTED))],
    people: [join(), update(person('PA_bob', 'bob', P.ACTIVE, [mic('TR_bob_a', true)], { name: 'Robert', metadata: '{"hand":true}',
        attributes: { role: 'host' }, permission: permission({ canPublish: false, hidden: true }) })),
        update(person('PA_bob2', 'bob', P.ACTIVE, [cam('TR_bob_v')])), update(person('PA_bob', 'bob', P.DISCONNECTED))],
    self: [join(), update(person('PA_me', 'me', P.ACTIVE, [mic('TR_mic')], { name: 'Me again', metadata: 'x',
        permission: permission({ canPublish: false }) })), update(person('PA_me', 'me', P.DISCONNECTED))],
    news: [join(), update(dave([cam('TR_cam_d')])), speakers(['PA_dave', 0.4, true], ['PA_me', 0.9, true]), speakers(['PA_dave', 0.95, true]),
        speakers(['PA_me', 0, false]), speakers(['PA_nobody', 0.5, true]), quality(['PA_dave', lk.ConnectionQuality.EXCELLENT], ['PA_me', lk.ConnectionQuality.POOR]),
        roomUpdate({ activeRecording: true, metadata: 'recorded lesson' }), update(dave([cam('TR_cam_d')], P.DISCONNECTED))],
    mute: [join(), mute('TR_mic', true), mute('TR_cam', true), mute('TR_mic', false), mute('TR_nothing', true)],
    layers: [join(), layers('TR_cam', [lk.VideoQuality.LOW, true], [lk.VideoQuality.MEDIUM, false], [lk.VideoQuality.HIGH, false]),
        layers('TR_cam', [lk.VideoQuality.HIGH, true], [lk.VideoQuality.OFF, false]), permissions('TR_bob_v')],
    published: [join(), { case: 'trackPublished', value: new lk.TrackPublishedResponse({ cid: 'cam', track: cam('TR_cam') }) },
        { case: 'trackUnpublished', value: new lk.TrackUnpublishedResponse({ trackSid: 'TR_mic' }) }],
    // Two peer connections: the room stays connecting (no server offer), and hears news meanwhile.
    connecting_news: [join({ subscriberPrimary: true }), update(person('PA_bob', 'bob', P.ACTIVE, [mic('TR_bob_a', true)], { name: 'Robert' })),
        update(dave([cam('TR_cam_d')])), roomUpdate({ activeRecording: true }), quality(['PA_bob', lk.ConnectionQuality.POOR])],
    leave_rejoin: [join(), leave(lk.LeaveRequest_Action.RECONNECT, lk.DisconnectReason.SIGNAL_CLOSE, true)],
    leave: [join(), leave(lk.LeaveRequest_Action.DISCONNECT, lk.DisconnectReason.PARTICIPANT_REMOVED)],
    leave_first: [leave(lk.LeaveRequest_Action.DISCONNECT, lk.DisconnectReason.DUPLICATE_IDENTITY)],
    reconnect: [join(), { case: 'reconnect', value: new lk.ReconnectResponse({ iceServers: [new lk.ICEServer({ urls: ['stun:127.0.0.1'] })] }) },
        update(bob)],
};

writeSignalSeeds(lk, out, seeds);
