'use strict';
// A subscriber whose client let one of the server's renegotiations drop (it crossed the client's
// rejoin, or the client could not apply it) still gets the track, and those published after it.
// On /rtc/v1 it receives on sections its own offers bring, asked for by the server: a request it
// never acts on is asked again. On /rtc the server offers: an offer never answered is made again.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const lk = require('@livekit/protocol');
const rtc = require('@livekit/rtc-node');
const { startRoom, until, disconnectWithin } = require('./lib/harness');
const { RTCPeerConnection } = require('werift');
const { DataPeer } = require('./lib/peer');
const { SignalClient } = require('./lib/signal');

// An rtc-node participant publishing a steady tone, left when the test ends; gives the track's sid.
async function publishTone(t, server) {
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
    return published.sid;
}

// A room on the two-connection path alone, and a receiver joined to it that keeps pinging.
async function joinedOnRtc(t) {
    const server = await startRoom(['--no-v1']);
    t.after(() => server.stop());
    const client = await SignalClient.connect(server.url, await server.token('receiver'), { v1: false });
    t.after(() => client.close());
    const pings = setInterval(() => client.send({ case: 'ping', value: BigInt(Date.now()) }), 1000);
    t.after(() => clearInterval(pings));
    await client.next('join');
    return { server, client };
}

// A subscriber connection on loopback that answers each server offer it is given.
function subscriberAnswers(t, client) {
    const pc = new RTCPeerConnection({ iceServers: [], iceUseIpv6: false, iceInterfaceAddresses: { udp4: '127.0.0.1' },
        iceAdditionalHostAddresses: ['127.0.0.1'] });
    t.after(() => pc.close());
    return async (offer) => {
        await pc.setRemoteDescription({ type: 'offer', sdp: offer.sdp });
        const answer = await pc.createAnswer();
        await pc.setLocalDescription(answer);
        client.send({ case: 'answer', value: new lk.SessionDescription({ type: 'answer', sdp: pc.localDescription.sdp, id: offer.id }) });
    };
}

test('sections asked for and never offered are asked for again, and the track is bound to them', { timeout: 90000 }, async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const receiver = await DataPeer.join(server.url, await server.token('receiver'));
    t.after(() => receiver.close());
    const track = await publishTone(t, server);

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
    assert.ok(Object.values(answer.midToTrackId).includes(track),
        `the answer binds ${JSON.stringify(answer.midToTrackId)}, not ${track}`);
});

// Receive sections of the single connection offered by `receiver`; gives the server's answer
// (applied) and the new sections' mids.
async function offerReceiveSections(receiver, kinds, id) {
    const added = kinds.map((kind) => receiver.pc.addTransceiver(kind, { direction: 'recvonly' }));
    const offer = await receiver.pc.createOffer();
    await receiver.pc.setLocalDescription(offer);
    receiver.signal.send({ case: 'offer', value: new lk.SessionDescription({ type: 'offer', sdp: offer.sdp, id }) });
    const answer = await receiver.signal.nextWhere('answer', (a) => a.id === id, 10000);
    await receiver.pc.setRemoteDescription({ type: 'answer', sdp: answer.sdp });
    return { answer, added, mids: added.map((t) => t.mid) };
}

const midsOf = (answer, track) => Object.entries(answer.midToTrackId).filter(([, sid]) => sid === track).map(([mid]) => mid);

test('on /rtc/v1 a track asked for again is bound to the sections the ask brings, not again at once', { timeout: 90000 }, async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const receiver = await DataPeer.join(server.url, await server.token('receiver'));
    t.after(() => receiver.close());
    const track = await publishTone(t, server);
    await receiver.signal.next('mediaSectionsRequirement', 20000);
    const first = await offerReceiveSections(receiver, ['audio'], 2);
    assert.deepEqual(midsOf(first.answer, track), first.mids);

    const ask = () => receiver.signal.send({ case: 'subscription',
        value: new lk.UpdateSubscription({ trackSids: [track], subscribe: true }) });
    // An ask that brings no section (LiveKit's own clients send one for a track they have)
    // leaves the track where it is.
    ask();
    const unchanged = await offerReceiveSections(receiver, [], 3);
    assert.deepEqual(midsOf(unchanged.answer, track), first.mids);

    // Its media never came on that section (its answer was dropped, or the section never
    // started): the client asks for the track with a receive section of its own.
    ask();
    const heard = new Promise((resolve) => { receiver.pc.onTrack.subscribe((tr) => tr.onReceiveRtp.once(() => resolve(tr))); });
    const again = await offerReceiveSections(receiver, ['audio'], 4);
    assert.deepEqual(midsOf(again.answer, track), again.mids,
        `the answer binds ${JSON.stringify(again.answer.midToTrackId)}`);
    const got = await Promise.race([heard, new Promise((r) => setTimeout(() => r(null), 10000))]);
    assert.ok(got, 'no packet of the track came on the new section');
    assert.equal(again.added[0].receiver.tracks.includes(got), true, 'the packets came on another section');

    // Asked again at once, it stays on the section it has.
    ask();
    const third = await offerReceiveSections(receiver, ['audio'], 5);
    assert.deepEqual(midsOf(third.answer, track), again.mids);
});

test('on /rtc a subscriber offer never answered is made again, and a later track still comes', { timeout: 90000 }, async (t) => {
    const { server, client } = await joinedOnRtc(t);
    // The first offer is lost on the way: it is never answered.
    const lost = await client.next('offer', 10000);
    const again = await client.next('offer', 15000);
    assert.ok(again.id > lost.id);
    const answerOffer = subscriberAnswers(t, client);
    await answerOffer(again);

    const track = await publishTone(t, server);
    const withTrack = await client.nextWhere('offer', (o) => o.sdp.includes(track), 20000);
    assert.match(withTrack.sdp, /m=audio/);
});

test('on /rtc a track asked for again is sent on a section made anew, not again at once', { timeout: 90000 }, async (t) => {
    const { server, client } = await joinedOnRtc(t);
    const answerOffer = subscriberAnswers(t, client);
    await answerOffer(await client.next('offer', 10000));

    const track = await publishTone(t, server);
    // The mids of the sections that send the track.
    const sendingMids = (sdp) => sdp.split('\r\nm=').filter((m) => m.includes(track) && /a=(sendonly|sendrecv)/.test(m))
        .map((m) => /a=mid:(\S+)/.exec(m)?.[1]);
    const first = await client.nextWhere('offer', (o) => sendingMids(o.sdp).length === 1, 20000);
    await answerOffer(first);
    const ask = () => client.send({ case: 'subscription', value: new lk.UpdateSubscription({ trackSids: [track], subscribe: true }) });

    ask();
    const remade = await client.nextWhere('offer', (o) => o.id > first.id, 10000);
    const mids = sendingMids(remade.sdp);
    assert.equal(mids.length, 1, `the track is sent on ${mids.length} sections`);
    assert.notEqual(mids[0], sendingMids(first.sdp)[0]);
    await answerOffer(remade);
    // Asked again at once, it is not renegotiated again.
    ask();
    await assert.rejects(client.nextWhere('offer', (o) => o.id > remade.id, 1500));
});

// LiveKit's clients that join with auto-subscribe off (recorders, bots, a light guest that only
// publishes) are sent nothing until they subscribe; one that unsubscribes is sent nothing more.
test('a client joined with auto-subscribe off receives only what it subscribes to', { timeout: 90000 }, async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const join = async (identity, autoSubscribe) => {
        const room = new rtc.Room();
        t.after(() => disconnectWithin(room));
        const got = { subscribed: 0, unsubscribed: 0, publication: null };
        room.on(rtc.RoomEvent.TrackPublished, (publication) => { got.publication = publication; });
        room.on(rtc.RoomEvent.TrackSubscribed, () => { got.subscribed++; });
        room.on(rtc.RoomEvent.TrackUnsubscribed, () => { got.unsubscribed++; });
        await room.connect(server.url, await server.token(identity), { autoSubscribe });
        return got;
    };
    const choosy = await join('choosy', false);
    const everything = await join('everything', true);
    await publishTone(t, server);
    await until(() => choosy.publication && everything.subscribed === 1, 'the track announced to both, and sent to the one that takes everything', 20000);
    // As long again as the other needed, and then some: still nothing for the choosy one.
    await new Promise((r) => setTimeout(r, 3000));
    assert.equal(choosy.subscribed, 0, 'a track was sent to a client that subscribed to nothing');

    choosy.publication.setSubscribed(true);
    await until(() => choosy.subscribed === 1, 'the track, once subscribed to', 20000);
    choosy.publication.setSubscribed(false);
    await until(() => choosy.unsubscribed === 1, 'the track taken away, once unsubscribed', 20000);
    assert.equal(everything.unsubscribed, 0, 'the other client lost the track too');
});

// rtc-node's native side keeps the process alive until it is let go.
test.after(async () => {
    await rtc.dispose();
});
