'use strict';
// A room server stopped the ordinary way (SIGTERM, as a restart does) tells its clients to come
// back rather than to leave; LiveKit's Node client then rejoins on its own once a server listens
// again, and the class goes on.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const lk = require('@livekit/protocol');
const rtc = require('@livekit/rtc-node');
const { startRoom, until, disconnectWithin } = require('./lib/harness');
const { SignalClient } = require('./lib/signal');

test('on SIGTERM every client, on /rtc and /rtc/v1, is asked to reconnect', { timeout: 30000 }, async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const v1 = await SignalClient.connect(server.url, await server.token('a'));
    const rtcPath = await SignalClient.connect(server.url, await server.token('b'), { v1: false });
    t.after(() => Promise.all([v1.close(), rtcPath.close()]));
    await v1.next('join');
    await rtcPath.next('join');
    await server.stop();
    for (const c of [v1, rtcPath]) {
        const leave = await c.next('leave', 1).catch(() => null);
        assert.ok(leave, 'a leave request before the socket closed');
        assert.equal(leave.action, lk.LeaveRequest_Action.RECONNECT);
        assert.equal(leave.canReconnect, true);
        assert.equal(leave.reason, lk.DisconnectReason.SERVER_SHUTDOWN);
    }
    assert.equal(server.proc.exitCode, 0);
});

// LiveKit's Node client gives up reconnecting after a budget of its own, which a loaded machine
// spends sooner: the server is back well within it. The app's own rejoin after a longer outage is
// the restart seat test's.
test('rtc-node clients rejoin on their own when the server is back 5 s after a SIGTERM, and data flows again',
    { timeout: 120000 }, async (t) => {
        const server = await startRoom();
        t.after(() => server.stop());
        const a = new rtc.Room();
        const b = new rtc.Room();
        t.after(async () => {
            await disconnectWithin(a);
            await disconnectWithin(b);
        });
        const got = [];
        b.on(rtc.RoomEvent.DataReceived, (payload, p) => got.push({ text: Buffer.from(payload).toString(), from: p?.identity }));
        const ended = [];
        for (const [name, room] of [['a', a], ['b', b]]) room.on(rtc.RoomEvent.Disconnected, (reason) => ended.push(`${name}: ${reason}`));
        await a.connect(server.url, await server.token('a'), { autoSubscribe: true });
        await b.connect(server.url, await server.token('b'), { autoSubscribe: true });
        await until(() => a.remoteParticipants.size === 1 && b.remoteParticipants.size === 1, 'both in the room', 10000);
        await a.localParticipant.publishData(Buffer.from('before'), { reliable: true });
        await until(() => got.some((g) => g.text === 'before'), 'data before the restart', 10000);

        await server.stop();
        await new Promise((r) => setTimeout(r, 5000));
        server.log = '';
        await server.start(server.port);
        await until(() => /a joined/.test(server.log) && /b joined/.test(server.log), 'both clients rejoin on their own', 60000,
            () => `left: ${ended.join(', ') || 'none'}; server: ${server.log}`);
        await until(() => a.remoteParticipants.has('b') && b.remoteParticipants.has('a'), 'each sees the other again', 20000);
        // A packet sent as soon as the client says it is connected again may precede its data channel: sent until one lands.
        await until(async () => {
            await a.localParticipant.publishData(Buffer.from('after'), { reliable: true }).catch(() => undefined);
            await new Promise((r) => setTimeout(r, 200));
            return got.some((g) => g.text === 'after' && g.from === 'a');
        }, 'data after the restart', 20000);
        assert.deepEqual(ended, []);
    });

// rtc-node's native side keeps the process alive until it is let go.
test.after(async () => {
    await rtc.dispose();
});
