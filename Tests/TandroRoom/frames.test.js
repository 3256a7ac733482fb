'use strict';
// Whatever a client sends as signal frames, the server stays up and keeps serving the others:
// a bounded random-frame driver. Frames are the protocol's own requests, mutated (bytes flipped,
// cut, repeated, spliced) by a seeded generator, plus plain garbage and text frames. After each
// round a bystander still gets its pong. Data packets the same way, over the data channels: a
// witness still gets a clean peer's packet after each round. TANDRO_FUZZ_SECONDS runs longer, TANDRO_FUZZ_SEED
// replays one run; a failure prints the seed and the frames of the round.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const WebSocket = require('ws');
const lk = require('@livekit/protocol');
const { startRoom, until } = require('./lib/harness');
const { SignalClient } = require('./lib/signal');
const { DataPeer } = require('./lib/peer');

const seconds = Number(process.env.TANDRO_FUZZ_SECONDS ?? 5);
const seed = Number(process.env.TANDRO_FUZZ_SEED ?? (Date.now() % 2 ** 31));

// xorshift32: the same seed gives the same frames.
function generator(s) {
    let x = s || 1;
    const next = () => {
        x ^= x << 13; x >>>= 0;
        x ^= x >>> 17;
        x ^= x << 5; x >>>= 0;
        return x;
    };
    return { next, below: (n) => next() % n };
}

const request = (message) => Buffer.from(new lk.SignalRequest({ message }).toBinary());
const seeds = [
    request({ case: 'ping', value: 1234n }),
    request({ case: 'pingReq', value: new lk.Ping({ timestamp: 777n, rtt: 5n }) }),
    request({ case: 'addTrack', value: new lk.AddTrackRequest({ cid: 'mic', name: 'm', type: lk.TrackType.AUDIO,
        source: lk.TrackSource.MICROPHONE }) }),
    request({ case: 'addTrack', value: new lk.AddTrackRequest({ cid: 'cam', type: lk.TrackType.VIDEO, width: 1280,
        height: 720, source: lk.TrackSource.CAMERA, layers: [new lk.VideoLayer({ quality: lk.VideoQuality.HIGH,
            width: 1280, height: 720 })] }) }),
    request({ case: 'mute', value: new lk.MuteTrackRequest({ sid: 'TR_x', muted: true }) }),
    request({ case: 'trackSetting', value: new lk.UpdateTrackSettings({ trackSids: ['TR_x'], disabled: true,
        quality: lk.VideoQuality.LOW, width: 320, height: 180 }) }),
    request({ case: 'subscription', value: new lk.UpdateSubscription({ trackSids: ['TR_x'], subscribe: true }) }),
    request({ case: 'updateMetadata', value: new lk.UpdateParticipantMetadata({ name: 'Ann', metadata: '{"a":1}',
        attributes: { k: 'v' } }) }),
    request({ case: 'trickle', value: new lk.TrickleRequest({ candidateInit: '{"candidate":"candidate:1 1 udp 1 127.0.0.1 9 typ host"}',
        target: lk.SignalTarget.PUBLISHER }) }),
    request({ case: 'offer', value: new lk.SessionDescription({ type: 'offer', sdp: 'v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n' }) }),
    request({ case: 'answer', value: new lk.SessionDescription({ type: 'answer', sdp: 'v=0\r\n' }) }),
    request({ case: 'simulate', value: new lk.SimulateScenario({ scenario: { case: 'speakerUpdate', value: 3 } }) }),
    request({ case: 'subscriptionPermission', value: new lk.SubscriptionPermission({ allParticipants: false,
        trackPermissions: [new lk.TrackPermission({ participantIdentity: 'bob', allTracks: true })] }) }),
    request({ case: 'updateLayers', value: new lk.UpdateVideoLayers({ trackSid: 'TR_x', layers: [new lk.VideoLayer()] }) }),
];

function mutate(g, frame) {
    const out = Buffer.from(frame);
    switch (g.below(7)) {
    case 0: // flip a few bytes
        for (let i = 0, n = 1 + g.below(4); i < n && out.length; ++i) out[g.below(out.length)] ^= 1 << g.below(8);
        return out;
    case 1: // cut
        return out.subarray(0, g.below(out.length + 1));
    case 2: { // splice two requests
        const other = seeds[g.below(seeds.length)];
        return Buffer.concat([out.subarray(0, g.below(out.length + 1)), other.subarray(g.below(other.length + 1))]);
    }
    case 3: { // a large length or varint
        const at = g.below(out.length + 1);
        return Buffer.concat([out.subarray(0, at), Buffer.from([0xff, 0xff, 0xff, 0xff, 0x0f]), out.subarray(at)]);
    }
    case 4: { // repeat a piece
        const at = g.below(out.length + 1);
        const piece = out.subarray(at, at + 1 + g.below(16));
        return Buffer.concat([out.subarray(0, at), ...Array(1 + g.below(64)).fill(piece), out.subarray(at)]);
    }
    case 5: { // garbage
        const b = Buffer.alloc(g.below(256));
        for (let i = 0; i < b.length; ++i) b[i] = g.below(256);
        return b;
    }
    default:
        return out;
    }
}

async function connectRaw(server, identity) {
    const c = await SignalClient.connect(server.url, await server.token(identity));
    await c.next('join');
    return c;
}

test('random signal frames from one client leave the server up and serving the others', async (t) => {
    // A fuzzer cut off for a bad frame keeps its seat for the departure timeout, and a new one
    // comes every round: more seats than a room's cap are held at once.
    const server = await startRoom(['--max-participants', '1000000']);
    t.after(() => server.stop());
    const g = generator(seed);
    const bystander = await connectRaw(server, 'bystander');
    const end = Date.now() + seconds * 1000;
    let rounds = 0;
    let frames = 0;
    let fuzzer = null;
    while (Date.now() < end) {
        if (!fuzzer || fuzzer.ws.readyState !== WebSocket.OPEN) fuzzer = await connectRaw(server, `fuzz-${rounds}`);
        const sent = [];
        for (let i = 0, n = 1 + g.below(40); i < n && fuzzer.ws.readyState === WebSocket.OPEN; ++i) {
            const frame = mutate(g, seeds[g.below(seeds.length)]);
            sent.push(frame.toString('base64'));
            fuzzer.ws.send(g.below(20) === 0 ? frame.toString('latin1') : frame);
            ++frames;
        }
        bystander.send({ case: 'ping', value: BigInt(Date.now()) });
        try {
            await bystander.next('pong', 10000);
        } catch (e) {
            const alive = server.proc.exitCode === null && server.proc.signalCode === null;
            assert.fail(`seed ${seed}, round ${rounds}: the bystander got no pong (server ${alive ? 'up' : 'gone'})\n` +
                `frames: ${sent.join(' ')}\n${server.log.slice(-4000)}`);
        }
        ++rounds;
    }
    assert.equal(server.proc.exitCode, null, `seed ${seed}: tandro-room exited\n${server.log.slice(-4000)}`);
    assert.doesNotMatch(server.log, /uncaught|unhandled|FATAL/i,
        `seed ${seed}: the server reported a fault`);
    t.diagnostic(`seed ${seed}: ${frames} frames in ${rounds} rounds`);
    fuzzer?.ws.terminate();
    bystander.ws.terminate();
});

// Data packets of the kinds clients send, each built only where this protocol version has it.
function dataSeeds() {
    const out = [];
    const add = (build) => {
        try {
            out.push(Buffer.from(new lk.DataPacket({ value: build() }).toBinary()));
        } catch {
            // a kind this protocol version lacks
        }
    };
    add(() => ({ case: 'user', value: new lk.UserPacket({ payload: Buffer.from('{"type":"chat","text":"hi"}'),
        topic: 'chat', destinationIdentities: ['witness'] }) }));
    add(() => ({ case: 'user', value: new lk.UserPacket({ payload: Buffer.alloc(300, 7) }) }));
    add(() => ({ case: 'transcription', value: new lk.Transcription({ transcribedParticipantIdentity: 'fuzz',
        trackId: 'TR_x', segments: [new lk.TranscriptionSegment({ id: 's', text: 'hello', startTime: 1n, endTime: 2n,
            final: true, language: 'en' })] }) }));
    add(() => ({ case: 'chatMessage', value: new lk.ChatMessage({ id: 'm1', timestamp: 5n, message: 'hi' }) }));
    add(() => ({ case: 'rpcRequest', value: new lk.RpcRequest({ id: 'r1', method: 'm', payload: '{}',
        responseTimeoutMs: 1000, version: 1 }) }));
    return out;
}

test('random data packets from one peer leave the server relaying the others', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const g = generator(seed ^ 0x5bd1e995);
    const packets = dataSeeds();
    assert.ok(packets.length >= 2);
    const witness = await DataPeer.join(server.url, await server.token('witness'));
    const clean = await DataPeer.join(server.url, await server.token('clean'));
    t.after(async () => {
        await witness.close().catch(() => undefined);
        await clean.close().catch(() => undefined);
    });
    const end = Date.now() + seconds * 1000;
    let rounds = 0;
    let fuzzer = null;
    let pinged = Date.now();
    while (Date.now() < end) {
        if (!fuzzer || fuzzer.reliable.readyState !== 'open') {
            await fuzzer?.close().catch(() => undefined);
            fuzzer = await DataPeer.join(server.url, await server.token(`fuzz-${rounds}`));
        }
        for (let i = 0, n = 1 + g.below(30); i < n && fuzzer.reliable.readyState === 'open'; ++i) {
            const frame = mutate(g, packets[g.below(packets.length)]);
            (g.below(3) === 0 ? fuzzer.lossy : fuzzer.reliable).send(frame);
        }
        // These peers' signal clients never ping on their own; the server would time them out.
        if (Date.now() - pinged > 1000) {
            for (const p of [witness, clean, fuzzer]) p.signal.send({ case: 'ping', value: BigInt(Date.now()) });
            pinged = Date.now();
        }
        const mark = `round ${rounds}`;
        clean.send(new lk.DataPacket({ value: { case: 'user', value: new lk.UserPacket({ payload: Buffer.from(mark) }) } }));
        try {
            await until(() => witness.received.some((r) => r.packet.value.case === 'user' &&
                Buffer.from(r.packet.value.value.payload).toString() === mark), `${mark} at the witness`, 10000);
        } catch (e) {
            const alive = server.proc.exitCode === null && server.proc.signalCode === null;
            assert.fail(`seed ${seed}, ${mark}: the witness got nothing (server ${alive ? 'up' : 'gone'}, channels: ` +
                `witness ${witness.reliable.readyState}, clean ${clean.reliable.readyState}; ` +
                `${witness.received.length} packets received)\n${server.log.slice(-4000)}`);
        }
        witness.received.length = 0;
        ++rounds;
    }
    await fuzzer?.close().catch(() => undefined);
    assert.equal(server.proc.exitCode, null, `seed ${seed}: tandro-room exited\n${server.log.slice(-4000)}`);
    assert.doesNotMatch(server.log, /uncaught|unhandled|FATAL/i, `seed ${seed}: the server reported a fault`);
    t.diagnostic(`seed ${seed}: ${rounds} rounds of data packets`);
});
