'use strict';
// LiveKit's Node client against tandro-room on paths the other tests leave out: a second track
// published on /rtc, a second track that needs an offer on /rtc/v1 while the last one waits for
// its answer, and a resume after its signal socket is cut.
const net = require('net');
const WebSocket = require('ws');
const lk = require('@livekit/protocol');
const { test } = require('node:test');
const assert = require('node:assert/strict');
const rtc = require('@livekit/rtc-node');
const { startRoom, until, disconnectWithin } = require('./lib/harness');

// A TCP relay in front of the server whose connections the test can cut, as a network would.
async function cuttableRelay(port) {
    const pairs = new Set();
    const server = net.createServer((c) => {
        const s = net.connect(port, '127.0.0.1');
        const pair = [c, s];
        pairs.add(pair);
        c.pipe(s);
        s.pipe(c);
        const drop = () => { pairs.delete(pair); c.destroy(); s.destroy(); };
        c.on('error', drop).on('close', drop);
        s.on('error', drop).on('close', drop);
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    return {
        url: `ws://127.0.0.1:${server.address().port}`,
        cut() { for (const [c, s] of [...pairs]) { c.destroy(); s.destroy(); } },
        close() { this.cut(); server.close(); },
    };
}

// A signal relay in front of the server that holds a client's offers back for `delayMs` and passes
// the rest at once: to the client the server takes that long to answer, while it goes on serving
// its other requests, as it does. Counts the offers it carried.
async function slowOfferRelay(port, delayMs) {
    const wss = new WebSocket.WebSocketServer({ host: '127.0.0.1', port: 0 });
    const relay = { offers: 0, sockets: new Set() };
    wss.on('connection', (client, req) => {
        const upstream = new WebSocket(`ws://127.0.0.1:${port}${req.url}`,
            { headers: req.headers.authorization ? { authorization: req.headers.authorization } : {} });
        relay.sockets.add(client).add(upstream);
        const open = new Promise((resolve, reject) => { upstream.once('open', resolve); upstream.once('error', reject); });
        open.catch(() => undefined);
        let rest = open;
        let offers = open;
        client.on('message', (data, isBinary) => {
            let offer = false;
            try {
                offer = lk.SignalRequest.fromBinary(data).message.case === 'offer';
            } catch { /* passed on as it is */ }
            const pass = () => { if (upstream.readyState === WebSocket.OPEN) upstream.send(data, { binary: isBinary }); };
            if (offer) {
                relay.offers++;
                offers = offers.then(() => new Promise((r) => setTimeout(r, delayMs))).then(pass);
                offers.catch(() => undefined);
            } else {
                rest = rest.then(pass);
                rest.catch(() => undefined);
            }
        });
        upstream.on('message', (data, isBinary) => { if (client.readyState === WebSocket.OPEN) client.send(data, { binary: isBinary }); });
        const end = () => { client.terminate(); upstream.terminate(); };
        client.on('close', end).on('error', end);
        upstream.on('close', end).on('error', end);
    });
    await new Promise((r) => wss.once('listening', r));
    relay.url = `ws://127.0.0.1:${wss.address().port}`;
    relay.close = () => { for (const s of relay.sockets) s.terminate(); wss.close(); };
    return relay;
}

function frames(room) {
    const got = new Map();
    room.on(rtc.RoomEvent.TrackSubscribed, (track, pub, participant) => {
        const key = `${participant.identity}/${track.kind === rtc.TrackKind.KIND_VIDEO ? 'video' : 'audio'}`;
        got.set(key, 0);
        void (async () => {
            const stream = track.kind === rtc.TrackKind.KIND_VIDEO ? new rtc.VideoStream(track) : new rtc.AudioStream(track, 48000, 1);
            for await (const _ of stream) got.set(key, got.get(key) + 1);
        })().catch(() => undefined);
    });
    return got;
}

// Two rtc-node rooms for the test; when it ends, the intervals in `timers` stop, both rooms leave
// and then `closeRest` runs.
function senderAndReceiver(t, closeRest) {
    const sender = new rtc.Room();
    const receiver = new rtc.Room();
    const timers = [];
    t.after(async () => {
        for (const x of timers) clearInterval(x);
        await disconnectWithin(sender);
        await disconnectWithin(receiver);
        await closeRest();
    });
    return { sender, receiver, timers };
}

// A steady tone and a flat 160x120 picture, fed by intervals added to `timers`.
function fedSources(timers) {
    const audio = new rtc.AudioSource(48000, 1);
    const video = new rtc.VideoSource(160, 120);
    timers.push(setInterval(() => void audio.captureFrame(new rtc.AudioFrame(new Int16Array(480).fill(3000), 48000, 1, 480))
        .catch(() => undefined), 10));
    timers.push(setInterval(() => video.captureFrame(new rtc.VideoFrame(new Uint8Array(160 * 120 * 4).fill(90), 160, 120,
        rtc.VideoBufferType.RGBA)), 66));
    return { audio, video };
}

test('rtc-node publishes its microphone, then its camera, on /rtc', { timeout: 90000 }, async (t) => {
    const server = await startRoom(['--no-v1']);
    const { sender, receiver, timers } = senderAndReceiver(t, () => server.stop());
    const got = frames(receiver);
    await receiver.connect(server.url, await server.token('receiver'), { autoSubscribe: true });
    await sender.connect(server.url, await server.token('sender'), { autoSubscribe: true });
    const { audio, video } = fedSources(timers);
    await sender.localParticipant.publishTrack(rtc.LocalAudioTrack.createAudioTrack('mic', audio),
        new rtc.TrackPublishOptions({ source: rtc.TrackSource.SOURCE_MICROPHONE }));
    await until(() => got.get('sender/audio') > 10, 'the microphone arrives', 20000);
    // The second publish needs a renegotiation of the publisher connection the first one made.
    await sender.localParticipant.publishTrack(rtc.LocalVideoTrack.createVideoTrack('camera', video),
        new rtc.TrackPublishOptions({ source: rtc.TrackSource.SOURCE_CAMERA, simulcast: false }));
    await until(() => got.get('sender/video') > 10, 'the camera arrives after the microphone', 20000);
    assert.doesNotMatch(server.log, /not found/);
});

// On /rtc/v1 a second track that needs an offer while the one before waits for its answer: a section
// for the camera the receiver is to get, or the sender's own camera.
for (const slow of ['receiver', 'sender']) {
    test(`rtc-node on /rtc/v1: a camera that comes while the ${slow}'s offer for the microphone waits for its answer arrives`,
        { timeout: 90000 }, async (t) => {
            const server = await startRoom();
            const relay = await slowOfferRelay(server.port, 3000);
            const { sender, receiver, timers } = senderAndReceiver(t, async () => {
                relay.close();
                await server.stop();
            });
            const got = frames(receiver);
            const url = (who) => (who === slow ? relay.url : server.url);
            await receiver.connect(url('receiver'), await server.token('receiver'), { autoSubscribe: true });
            await sender.connect(url('sender'), await server.token('sender'), { autoSubscribe: true });
            assert.match(server.log, /receiver joined as PA_\w+ \(v1\)/);
            assert.match(server.log, /sender joined as PA_\w+ \(v1\)/);
            const { audio, video } = fedSources(timers);
            const offers = relay.offers;
            await sender.localParticipant.publishTrack(rtc.LocalAudioTrack.createAudioTrack('mic', audio),
                new rtc.TrackPublishOptions({ source: rtc.TrackSource.SOURCE_MICROPHONE }));
            await until(() => relay.offers > offers, `the ${slow}'s offer for the microphone`, 20000);
            await sender.localParticipant.publishTrack(rtc.LocalVideoTrack.createVideoTrack('camera', video),
                new rtc.TrackPublishOptions({ source: rtc.TrackSource.SOURCE_CAMERA, simulcast: false }));
            await until(() => got.get('sender/audio') > 10 && got.get('sender/video') > 10, 'the microphone and the camera arrive',
                30000, () => JSON.stringify(Object.fromEntries(got)));
        });
}

test('rtc-node resumes after its signal socket is cut: it keeps the others and their data', { timeout: 90000 }, async (t) => {
    const server = await startRoom(['--resume']);
    const relay = await cuttableRelay(server.port);
    const a = new rtc.Room();
    const b = new rtc.Room();
    t.after(async () => {
        await disconnectWithin(a);
        await disconnectWithin(b);
        relay.close();
        await server.stop();
    });
    const texts = [];
    a.on(rtc.RoomEvent.DataReceived, (payload) => texts.push(Buffer.from(payload).toString()));
    let reconnected = 0;
    a.on(rtc.RoomEvent.Reconnected, () => { reconnected++; });
    await b.connect(server.url, await server.token('b'), { autoSubscribe: true });
    await a.connect(relay.url, await server.token('a'), { autoSubscribe: true });
    await until(() => a.remoteParticipants.size === 1, 'a sees b');
    relay.cut();
    await until(() => reconnected > 0, 'a resumed', 30000);
    assert.match(server.log, /a resumed/);
    assert.doesNotMatch(server.log, /a joined as .*\n(.|\n)*a joined as/, 'a resumed rather than rejoining');
    // Right after the resume: the room is still there for it, and what b sends arrives.
    for (let i = 0; i < 5; i++) await b.localParticipant.publishData(Buffer.from(`after-${i}`), { reliable: true });
    await until(() => a.remoteParticipants.size === 1, 'a still sees b after the resume', 10000);
    await until(() => texts.filter((x) => x.startsWith('after-')).length === 5, 'data sent right after the resume', 15000);
    assert.deepEqual([...a.remoteParticipants.values()].map((p) => p.identity), ['b']);
});

test('rtc-node on /rtc: the publisher connects at the join, so a data burst waits for no negotiation', { timeout: 60000 }, async (t) => {
    // The server's transport log tells when b's publisher connection is up.
    process.env.TANDRO_ROOM_DEBUG = '1';
    const server = await startRoom(['--no-v1']).finally(() => { delete process.env.TANDRO_ROOM_DEBUG; });
    const a = new rtc.Room();
    const b = new rtc.Room();
    t.after(async () => {
        await disconnectWithin(a);
        await disconnectWithin(b);
        await server.stop();
    });
    const latency = [];
    a.on(rtc.RoomEvent.DataReceived, (payload) => {
        const [i, sent] = Buffer.from(payload).toString().split(' ');
        latency[Number(i)] = performance.now() - Number(sent);
    });
    await a.connect(server.url, await server.token('a'), { autoSubscribe: true });
    await b.connect(server.url, await server.token('b'), { autoSubscribe: true });
    await until(() => a.remoteParticipants.size === 1, 'a sees b');
    // Connected at the join, not at the first send: the burst then finds it ready.
    await until(() => /b\/pub: connected/.test(server.log), 'b\'s publisher connection, made at its join', 10000);
    const offersBefore = (server.log.match(/b\/pub: remote offer/g) ?? []).length;
    assert.ok(offersBefore >= 1, 'b\'s publisher offer is in the log');
    const n = 10;
    for (let i = 0; i < n; i++) await b.localParticipant.publishData(Buffer.from(`${i} ${performance.now()}`), { reliable: true });
    await until(() => latency.filter((x) => x !== undefined).length === n, 'the burst', 10000);
    // No negotiation of b's publisher was started by the burst. (Latencies are printed, not
    // compared: under load their spread says nothing.)
    assert.equal((server.log.match(/b\/pub: remote offer/g) ?? []).length, offersBefore, 'the burst renegotiated the publisher');
    t.diagnostic(`burst latency ms: ${latency.map((x) => x.toFixed(0)).join(' ')}`);
});

test.after(async () => {
    await rtc.dispose();
});
