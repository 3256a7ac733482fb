'use strict';
// A muted track is forwarded to nobody, whoever muted it (its publisher, or the service through
// the server API), even while its publisher keeps sending; it flows again once unmuted, video
// from a key frame on. The publishers here send on regardless of the mute, as a client that
// ignores a server's mute would.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const lk = require('@livekit/protocol');
const { RoomServiceClient } = require('livekit-server-sdk');
const { startRoom, until, untilStill } = require('./lib/harness');
const { LightParticipant } = require('./lib/light-peer');
const { RtpHeader, RtpPacket } = require('werift');

// What bob received of one kind of alice's media, packets and frames.
function receivedOf(peer, kind) {
    let packets = 0;
    let frames = 0;
    for (const e of peer.received.values()) {
        if (e.kind !== kind) continue;
        packets += e.packets;
        frames += e.frames;
    }
    return { packets, frames };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Alice and bob, closed when the test ends.
function lightPair(t) {
    const alice = new LightParticipant(0);
    const bob = new LightParticipant(1);
    t.after(() => Promise.all([alice.close(), bob.close()]));
    return { alice, bob };
}

// Alice and bob join with their clocks and pings kept going for the test; the mutes alice is
// sent and the updates bob is sent, as they come.
async function joinTicking(t, server, alice, bob) {
    const start = performance.now();
    const clock = setInterval(() => { for (const p of [alice, bob]) p.tick(performance.now() - start); }, 5);
    const pings = setInterval(() => { for (const p of [alice, bob]) p.ping(); }, 2000);
    t.after(() => { clearInterval(clock); clearInterval(pings); });
    const mutes = [];
    alice.onOther = (m) => { if (m.case === 'mute') mutes.push(m.value); };
    const updates = [];
    bob.onOther = (m) => { if (m.case === 'update') updates.push(m.value); };
    await alice.join(server.url, await server.token('alice'));
    await bob.join(server.url, await server.token('bob'));
    return { mutes, updates };
}

const cases = [
    { name: 'the microphone, muted by the server API', cid: 'mic', kind: 'audio', by: 'server' },
    { name: 'the microphone, muted by its publisher', cid: 'mic', kind: 'audio', by: 'self' },
    { name: 'the camera, muted by the server API', cid: 'cam', kind: 'video', by: 'server' },
    { name: 'the camera, muted by its publisher', cid: 'cam', kind: 'video', by: 'self' },
];

for (const c of cases) {
    test(`${c.name}: nothing of it is forwarded until it is unmuted`, { timeout: 60000 }, async (t) => {
        const server = await startRoom();
        t.after(() => server.stop());
        const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
        const { alice, bob } = lightPair(t);
        const { mutes, updates } = await joinTicking(t, server, alice, bob);
        const other = c.kind === 'audio' ? 'video' : 'audio';
        await until(() => receivedOf(bob, c.kind).packets > 20 && receivedOf(bob, other).packets > 20,
            'alice\'s media at bob', 20000);
        const sid = alice.trackSids[c.cid];
        // Bob is told of the mute in a participant update, as LiveKit's clients learn it.
        const toldBob = (muted, what) => until(() => updates.some((u) => u.participants.some((p) => p.identity === 'alice'
            && p.tracks.some((x) => x.sid === sid && x.muted === muted))), what, 10000);

        if (c.by === 'server') {
            const answer = await api.mutePublishedTrack('lesson', 'alice', sid, true);
            assert.equal(answer.muted, true);
            // The publisher is asked to mute as well, as LiveKit's clients expect.
            await until(() => mutes.some((m) => m.sid === sid && m.muted), 'the mute request at alice', 5000);
        } else {
            alice.signal.send({ case: 'mute', value: new lk.MuteTrackRequest({ sid, muted: true }) });
        }
        await toldBob(true, 'the mute at bob');
        updates.length = 0;
        // Packets already on their way when the mute took hold may still land: then nothing more.
        await untilStill(() => receivedOf(bob, c.kind).packets, `the muted ${c.kind}'s last packets at bob`, 300);
        const held = receivedOf(bob, c.kind).packets;
        const otherBefore = receivedOf(bob, other).packets;
        await sleep(1500); // a span in which nothing more of it may arrive
        assert.equal(receivedOf(bob, c.kind).packets, held, `the muted ${c.kind} still reached bob`);
        // Only the muted track stops: alice's other one goes on.
        assert.ok(receivedOf(bob, other).packets > otherBefore + 10, `alice's ${other} stopped with the muted ${c.kind}`);

        // The service cannot unmute anyone: an unmute is only asked of the publisher.
        if (c.by === 'server') {
            const answer = await api.mutePublishedTrack('lesson', 'alice', sid, false);
            assert.equal(answer.muted, true);
            await until(() => mutes.some((m) => m.sid === sid && !m.muted), 'the unmute request at alice', 5000);
            await sleep(500); // a span in which nothing may get through
            assert.equal(receivedOf(bob, c.kind).packets, held, 'an unmute asked by the server API went through');
        }

        alice.signal.send({ case: 'mute', value: new lk.MuteTrackRequest({ sid, muted: false }) });
        await toldBob(false, 'the unmute at bob');
        await until(() => receivedOf(bob, c.kind).packets > held + 20, `alice's ${c.kind} at bob again`, 10000);
        if (c.kind === 'video') {
            const frames = receivedOf(bob, 'video').frames;
            await until(() => receivedOf(bob, 'video').frames > frames + 10, 'alice\'s camera frames at bob again', 10000);
        }
        assert.deepEqual(alice.errors.concat(bob.errors), []);
    });
}

// The app's client sends nothing while muted, and the first packet after an unmute may still carry
// the time from before the mute (its encoder held it), the next ones the time after. What bob
// receives keeps alice's own clock all along: a receiver places each packet by its timestamp, and
// one the server moved on by the pause as well would sit seconds ahead of the rest.
test('an unmuted microphone goes on in its publisher\'s time, the packets held back during the mute or not',
    { timeout: 60000 }, async (t) => {
        const server = await startRoom();
        t.after(() => server.stop());
        const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
        const { alice, bob } = lightPair(t);
        // Alice's microphone writes each packet's own timestamp into its payload.
        const mic = { on: true, stale: false, seq: 7000, ts: 0 };
        const send = alice.send.bind(alice);
        alice.send = (transceiver, which, pt, marker, timestamp, payload) => {
            if (which !== 'a') return send(transceiver, which, pt, marker, timestamp, payload);
            if (!mic.on) return undefined;
            mic.ts = mic.stale ? (mic.ts + 960) >>> 0 : timestamp;
            mic.stale = false;
            mic.seq = (mic.seq + 1) & 0xffff;
            const body = Buffer.alloc(90, 0x33);
            body.writeUInt32BE(mic.ts, 0);
            const rtp = new RtpPacket(new RtpHeader({ payloadType: pt, sequenceNumber: mic.seq, timestamp: mic.ts, marker }), body);
            return transceiver.sender.sendRtp(rtp).catch(() => undefined);
        };
        // Per packet bob receives of alice's microphone: its timestamp less the one alice gave it.
        const offsets = [];
        bob.onRtp = (kind, rtp) => {
            if (kind === 'audio' && rtp.payload.length === 90) offsets.push((rtp.header.timestamp - rtp.payload.readUInt32BE(0)) >>> 0);
        };
        const { mutes, updates } = await joinTicking(t, server, alice, bob);
        await until(() => offsets.length > 20, 'alice\'s microphone at bob', 20000);
        const sid = alice.trackSids.mic;
        const toldBob = (muted, what) => until(() => updates.some((u) => u.participants.some((p) => p.identity === 'alice'
            && p.tracks.some((x) => x.sid === sid && x.muted === muted))), what, 10000);
        const setMuted = (muted) => alice.signal.send({ case: 'mute', value: new lk.MuteTrackRequest({ sid, muted }) });

        for (const by of ['server', 'self', 'server']) {
            updates.length = 0;
            if (by === 'server') {
                mutes.length = 0;
                await api.mutePublishedTrack('lesson', 'alice', sid, true);
                // What alice sends until she hears of it is held back at the server.
                await until(() => mutes.some((m) => m.sid === sid && m.muted), 'the mute request at alice', 5000);
                await sleep(60);
            }
            mic.on = false;
            setMuted(true);
            await toldBob(true, `the mute (${by}) at bob`);
            await sleep(1500);
            updates.length = 0;
            setMuted(false);
            await toldBob(false, `the unmute (${by}) at bob`);
            const before = offsets.length;
            mic.stale = true;
            mic.on = true;
            await until(() => offsets.length > before + 20, `alice's microphone at bob after the unmute (${by})`, 10000);
        }
        const moved = offsets.filter((o) => o !== offsets[0]);
        assert.equal(moved.length, 0, `${moved.length} of ${offsets.length} packets moved off alice's clock, by up to `
            + `${Math.max(...moved.map((o) => Math.abs(((o - offsets[0]) | 0) / 48)))} ms`);
        assert.deepEqual(alice.errors.concat(bob.errors), []);
    });
