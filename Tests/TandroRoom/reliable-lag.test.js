'use strict';
// A receiver too far behind on reliable data loses its connection and is asked to come back,
// never a packet in silence; the others get every packet, in order.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const lk = require('@livekit/protocol');
const { RoomServiceClient } = require('livekit-server-sdk');
const { startRoom, until } = require('./lib/harness');
const { DataPeer } = require('./lib/peer');

const index = (payload) => Buffer.from(payload).readUInt32BE(0);
function numbered(i, size) {
    const b = Buffer.alloc(size, 0x61);
    b.writeUInt32BE(i, 0);
    return b;
}

// A client whose SCTP takes nothing more in: the server's queue for it fills. Gives back the
// SCTP's own handling, so that the peer can close.
function stall(peer) {
    const sctp = peer.pc.sctpTransport.sctp;
    const handle = sctp.handleData;
    sctp.handleData = async () => undefined;
    return () => { sctp.handleData = handle; };
}

// A client on a link that loses most packets: its SCTP gets one in `every` and retransmissions
// bring the rest, slowly.
function lossy(peer, every) {
    const sctp = peer.pc.sctpTransport.sctp;
    const handle = sctp.handleData.bind(sctp);
    let n = 0;
    sctp.handleData = async (data) => (++n % every === 0 ? handle(data) : undefined);
    return () => { sctp.handleData = handle; };
}

test('a receiver that falls too far behind on reliable data is asked to come back; the others get every packet',
    { timeout: 120000 }, async (t) => {
        const server = await startRoom();
        t.after(() => server.stop());
        const slow = await DataPeer.join(server.url, await server.token('slow'));
        const fine = await DataPeer.join(server.url, await server.token('fine'));
        const resume = stall(slow);
        t.after(() => {
            resume();
            return Promise.all([slow.close(), fine.close()]);
        });
        const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
        // The server's API is not paced: more than may wait for one receiver, quickly. The stalled
        // receiver's SCTP window takes about a thousand before anything waits, so well past that.
        const count = 4500;
        for (let i = 0; i < count; i += 50) {
            await Promise.all(Array.from({ length: 50 }, (_, k) =>
                api.sendData('lesson', numbered(i + k, 64), lk.DataPacket_Kind.RELIABLE, {})));
        }
        const leave = await slow.signal.next('leave', 20000);
        assert.equal(leave.action, lk.LeaveRequest_Action.RECONNECT);
        assert.ok(leave.canReconnect);
        assert.match(server.log, /slow\/\w+: reliable data backed up/);
        const user = () => fine.received.filter((r) => r.kind === 'reliable' && r.packet.value.case === 'user');
        await until(() => user().length >= count, 'every packet at the receiver that keeps up', 30000).catch(() => {});
        // Every packet; the API's requests under way together may reach the server in any order.
        assert.deepEqual(user().map((r) => index(r.packet.value.value.payload)).sort((x, y) => x - y),
            Array.from({ length: count }, (_, i) => i));
        assert.ok(!fine.signal.messages.some((m) => m.case === 'leave'));
    });

test('a receiver on a lossy link gets reliable data in order with no hole, up to where it is asked to come back',
    { timeout: 120000 }, async (t) => {
        const server = await startRoom();
        t.after(() => server.stop());
        const slow = await DataPeer.join(server.url, await server.token('slow'));
        const fine = await DataPeer.join(server.url, await server.token('fine'));
        const heal = lossy(slow, 3);
        t.after(() => {
            heal();
            return Promise.all([slow.close(), fine.close()]);
        });
        const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
        // One request after the other: requests under way together may reach the server in any order.
        const count = 3000;
        for (let i = 0; i < count; i++) await api.sendData('lesson', numbered(i, 64), lk.DataPacket_Kind.RELIABLE, {});
        const got = (peer) => peer.received.filter((r) => r.kind === 'reliable' && r.packet.value.case === 'user')
            .map((r) => index(r.packet.value.value.payload));
        const asked = () => slow.signal.messages.some((m) => m.case === 'leave');
        // On a busy machine the retransmissions may still be under way when the wait ends: what
        // is checked is the order of whatever arrived.
        await until(() => got(slow).length >= count || asked(), 'all packets or a leave at the lossy receiver', 60000)
            .catch(() => {});
        if (asked()) {
            const leave = slow.signal.messages.find((m) => m.case === 'leave').value;
            assert.equal(leave.action, lk.LeaveRequest_Action.RECONNECT);
        }
        // Whatever it got, it got from the start, in order, and nothing after a missing one.
        const seen = got(slow);
        assert.ok(seen.length > 0);
        assert.deepEqual(seen, Array.from({ length: seen.length }, (_, i) => i));
        await until(() => got(fine).length >= count, 'every packet at the receiver that keeps up', 30000).catch(() => {});
        assert.deepEqual(got(fine), Array.from({ length: count }, (_, i) => i));
    });
