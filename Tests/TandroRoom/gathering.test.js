'use strict';
// The server's own connections gather on this machine only: many offered at once (a join storm)
// send no request to a STUN server nobody configured (werift's public default), which meant a
// name lookup per connection and, where none answered, five seconds' wait for each offer.
const dgram = require('dgram');
const path = require('path');
const { test } = require('node:test');
const assert = require('node:assert/strict');

const roomDir = process.env.TANDRO_ROOM_DIR;
if (!roomDir) throw new Error('TANDRO_ROOM_DIR is not set (run through ctest)');
const { PeerTransport } = require(path.join(roomDir, 'PeerTransport.js'));

test('offers made at once gather without any STUN server and send nothing beyond loopback', { timeout: 60000 }, async (t) => {
    const sentTo = new Set();
    const send = dgram.Socket.prototype.send;
    dgram.Socket.prototype.send = function (msg, ...rest) {
        // send(msg, [offset, length,] port, address, callback)
        const address = rest.find((a, i) => typeof a === 'string' && typeof rest[i - 1] === 'number');
        sentTo.add(address ?? '(connected)');
        return send.call(this, msg, ...rest);
    };
    const transports = [];
    t.after(() => {
        dgram.Socket.prototype.send = send;
        for (const p of transports) p.close();
    });
    const events = { candidate() {}, data() {}, state() {} };
    const offers = await Promise.all(Array.from({ length: 20 }, (_, i) => {
        const p = new PeerTransport(`s${i}`, events);
        transports.push(p);
        p.createChannels(false);
        p.addSender('video', `PA_${i}|TR_v`, 'TR_v');
        p.addSender('audio', `PA_${i}|TR_a`, 'TR_a');
        return p.offer();
    }));
    for (const p of transports) {
        for (const ice of p.pc.iceTransports) assert.equal(ice.connection.stunServer, undefined, 'no STUN server of its own');
    }
    for (const sdp of offers) {
        const kinds = [...sdp.matchAll(/^a=candidate:\S+ \d+ \S+ \d+ \S+ \d+ typ (\S+)/gm)].map((m) => m[1]);
        assert.ok(kinds.length > 0 && kinds.every((k) => k === 'host'), `host candidates only: ${kinds}`);
    }
    assert.ok([...sentTo].every((a) => a.startsWith('127.')), `datagrams went to ${[...sentTo].join(', ')}`);
});
