'use strict';
// A room recorder started and stopped through the Egress API, as LiveKit's server SDK calls it:
// everyone in the room is told in a room update, a newcomer learns it from its join, and a token
// that may not record is refused.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { AccessToken, EgressClient, EncodedFileOutput } = require('livekit-server-sdk');
const { startRoom } = require('./lib/harness');
const { SignalClient } = require('./lib/signal');

async function joined(t, server, identity) {
    const c = await SignalClient.connect(server.url, await server.token(identity), { v1: false });
    t.after(() => c.close());
    return { c, join: await c.next('join', 10000) };
}

// The room's recorded flag as the next room update tells it.
async function told(c) {
    return (await c.next('roomUpdate', 10000)).room.activeRecording;
}

test('a recorder marks the room recorded for everyone in it until it stops', { timeout: 60000 }, async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const egress = new EgressClient(server.httpUrl, server.keys.key, server.keys.secret);
    const alice = await joined(t, server, 'alice');
    assert.equal(alice.join.room.activeRecording, false);
    const bob = await joined(t, server, 'bob');

    const info = await egress.startRoomCompositeEgress('lesson', new EncodedFileOutput({ filepath: 'lesson.mp4' }));
    assert.ok(info.egressId);
    assert.equal(info.roomName, 'lesson');
    assert.equal(await told(alice.c), true);
    assert.equal(await told(bob.c), true);
    const carol = await joined(t, server, 'carol');
    assert.equal(carol.join.room.activeRecording, true);

    await egress.stopEgress(info.egressId);
    for (const p of [alice, bob, carol]) assert.equal(await told(p.c), false);
    // Stopped once: a second stop finds no such recorder.
    await assert.rejects(egress.stopEgress(info.egressId));
});

test('two recorders: the room stays recorded until the last one stops', { timeout: 60000 }, async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const egress = new EgressClient(server.httpUrl, server.keys.key, server.keys.secret);
    const alice = await joined(t, server, 'alice');
    const out = new EncodedFileOutput({ filepath: 'lesson.mp4' });
    const first = await egress.startRoomCompositeEgress('lesson', out);
    assert.equal(await told(alice.c), true);
    const second = await egress.startRoomCompositeEgress('lesson', out);
    await egress.stopEgress(first.egressId);
    await egress.stopEgress(second.egressId);
    // Only the last stop changes the room: the one update after the first is the room unrecorded.
    assert.equal(await told(alice.c), false);
    await assert.rejects(alice.c.next('roomUpdate', 500));
});

const refusals = [
    ['a participant\'s join grant', (s) => s.token('mallory', { roomRecord: true })],
    ['another room\'s admin', async (s) => {
        const at = new AccessToken(s.keys.key, s.keys.secret, { identity: 'service' });
        at.addGrant({ room: 'other', roomAdmin: true });
        return at.toJwt();
    }],
    ['a token of an unknown key', async () => {
        const at = new AccessToken('nobody', 'a-secret-nobody-here-knows-0123456789', { identity: 'service' });
        at.addGrant({ roomRecord: true });
        return at.toJwt();
    }],
];

for (const [name, token] of refusals) {
    test(`${name} starts no recorder`, { timeout: 30000 }, async (t) => {
        const server = await startRoom();
        t.after(() => server.stop());
        const alice = await joined(t, server, 'alice');
        const res = await fetch(`${server.httpUrl}/twirp/livekit.Egress/StartRoomCompositeEgress`, {
            method: 'POST',
            headers: { 'content-type': 'application/json', authorization: `Bearer ${await token(server)}` },
            body: JSON.stringify({ roomName: 'lesson' }),
        });
        assert.ok(res.status === 401 || res.status === 403, `answered ${res.status}`);
        await assert.rejects(alice.c.next('roomUpdate', 500));
    });
}
