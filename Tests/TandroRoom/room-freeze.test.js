'use strict';
// A room server that stops running for longer than its ping timeout (stopped, swapped out, a
// long pause of its machine) keeps the participants that pinged all along: once it runs again it
// reads their pings, drops nobody and relays their data as before.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const lk = require('@livekit/protocol');
const { startRoom, until } = require('./lib/harness');
const { DataPeer } = require('./lib/peer');

const kFreezeMs = 6000;

const packet = (topic, text) =>
    new lk.DataPacket({ value: { case: 'user', value: new lk.UserPacket({ topic, payload: Buffer.from(text) }) } });
const got = (peer, text) => peer.received.some((r) => r.packet.value.case === 'user'
    && Buffer.from(r.packet.value.value.payload).toString() === text);

test('a frozen room server drops nobody who pinged meanwhile', { timeout: 60000 }, async (t) => {
    const server = await startRoom(['--ping-interval', '1', '--ping-timeout', '3']);
    t.after(() => server.stop());
    const a = await DataPeer.join(server.url, await server.token('a'));
    const b = await DataPeer.join(server.url, await server.token('b'));
    t.after(() => Promise.all([a.close(), b.close()]));
    a.send(packet('t', 'before'));
    await until(() => got(b, 'before'), 'a packet before the freeze');

    server.proc.kill('SIGSTOP');
    t.after(() => server.proc.kill('SIGCONT'));
    await new Promise((r) => setTimeout(r, kFreezeMs));
    server.proc.kill('SIGCONT');
    // Past a ping timeout and a few checks more: a participant it was to drop would be gone by now.
    await new Promise((r) => setTimeout(r, 4000));
    a.send(packet('t', 'after'));
    await until(() => got(b, 'after'), 'a packet after the freeze', 10000, () => server.log.slice(-2000));
    assert.doesNotMatch(server.log, /no ping for/);
    assert.doesNotMatch(server.log, / left \(/);
});
