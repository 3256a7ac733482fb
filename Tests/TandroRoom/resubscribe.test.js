'use strict';
// On /rtc/v1 a subscriber receives on sections its own offers bring, asked for by the server. A
// request its client never acts on (it crossed the client's rejoin, or its renegotiation failed)
// is asked again, so the track still reaches it, and so do the ones published after it.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const lk = require('@livekit/protocol');
const rtc = require('@livekit/rtc-node');
const { startRoom, until, disconnectWithin } = require('./lib/harness');
const { DataPeer } = require('./lib/peer');

test('sections asked for and never offered are asked for again, and the track is bound to them', { timeout: 90000 }, async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const receiver = await DataPeer.join(server.url, await server.token('receiver'));
    t.after(() => receiver.close());
    const publisher = new rtc.Room();
    t.after(() => disconnectWithin(publisher));
    const timers = [];
    t.after(() => timers.forEach(clearInterval));
    await publisher.connect(server.url, await server.token('publisher'), { autoSubscribe: false });
    const audio = new rtc.AudioSource(48000, 1);
    timers.push(setInterval(() => void audio.captureFrame(new rtc.AudioFrame(new Int16Array(480).fill(3000), 48000, 1, 480))
        .catch(() => undefined), 10));
    const published = await publisher.localParticipant.publishTrack(rtc.LocalAudioTrack.createAudioTrack('mic', audio),
        new rtc.TrackPublishOptions({ source: rtc.TrackSource.SOURCE_MICROPHONE }));

    // The first request is lost on the way: the client does nothing with it.
    const lost = await receiver.signal.next('mediaSectionsRequirement', 20000);
    assert.equal(lost.numAudios, 1);
    const again = await receiver.signal.next('mediaSectionsRequirement', 15000);
    assert.equal(again.numAudios, 1);

    receiver.pc.addTransceiver('audio', { direction: 'recvonly' });
    const offer = await receiver.pc.createOffer();
    await receiver.pc.setLocalDescription(offer);
    receiver.signal.send({ case: 'offer', value: new lk.SessionDescription({ type: 'offer', sdp: offer.sdp, id: 2 }) });
    const answer = await receiver.signal.next('answer', 10000);
    assert.ok(Object.values(answer.midToTrackId).includes(published.sid),
        `the answer binds ${JSON.stringify(answer.midToTrackId)}, not ${published.sid}`);
});

// rtc-node's native side keeps the process alive until it is let go.
test.after(async () => {
    await rtc.dispose();
});
