'use strict';
// A subscriber's copy of a forwarded packet, written and sealed by the server's own send path:
// what the subscriber's end decrypts (with werift's SRTP, keys from one handshake) must be the
// header and payload a plain werift sender would have sent, across a sequence wrap, and the
// sender's history must answer a retransmission request with the same packet.
const path = require('path');
const crypto = require('crypto');
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { RtpPacket, SrtpSession, ProtectionProfileAeadAes128Gcm, ProtectionProfileAes128CmHmacSha1_80,
    RTP_EXTENSION_URI } = require('werift');

const roomDir = process.env.TANDRO_ROOM_DIR;
if (!roomDir) throw new Error('TANDRO_ROOM_DIR is not set (run through ctest)');
const { RtpOut } = require(path.join(roomDir, 'RtpOut.js'));

// The two ends of one SRTP association: the server's sending side and the subscriber's.
function association(profile) {
    const a = { key: crypto.randomBytes(16), salt: crypto.randomBytes(14) };
    const b = { key: crypto.randomBytes(16), salt: crypto.randomBytes(14) };
    const session = (local, remote) => new SrtpSession({ profile, keys: {
        localMasterKey: local.key, localMasterSalt: local.salt, remoteMasterKey: remote.key, remoteMasterSalt: remote.salt } });
    return { server: session(a, b), subscriber: session(b, a) };
}

// A werift sender as far as the send path reads it, with its datagrams caught at the socket.
function sender(profile, { mid = '3', ssrc = 0x11223344, pt = 96, seqOffset = 0, timestampOffset = 0 } = {}) {
    const { server, subscriber } = association(profile);
    const datagrams = [];
    const pair = { protocol: { type: 'stun', transport: { closed: false, socket: { send: (b, port, host) => datagrams.push({ b, port, host }) } } },
        remoteAddr: ['127.0.0.1', 40000], packetsSent: 0, bytesSent: 0 };
    const s = {
        dtlsTransport: { state: 'connected', srtp: server, bytesSent: 0, packetsSent: 0,
            iceTransport: { connection: { nominated: pair, canSendApplicationData: () => true, send: async () => assert.fail('not the direct path') } } },
        codec: { payloadType: pt }, ssrc, mid,
        headerExtensions: [{ uri: RTP_EXTENSION_URI.sdesMid, id: 4 }, { uri: RTP_EXTENSION_URI.sdesRTPStreamID, id: 10 }],
        seqOffset, timestampOffset, timestamp: 0, sequenceNumber: 0, ntpTimestamp: 0n, rtpTimestamp: 0,
        octetCount: 0, packetCount: 0, headerBytesSent: 0, rtpCache: [], rtcpRunning: true,
        runRtcp: async () => undefined, sendRtp: async () => assert.fail('not the direct path'),
    };
    return { s, server, subscriber, datagrams, pair };
}

// What the subscriber's end makes of a datagram.
function open(subscriber, datagram) {
    const plain = subscriber.decrypt(datagram);
    return { raw: plain, packet: RtpPacket.deSerialize(plain) };
}

function midOf(header) {
    const e = header.extensions.find((x) => x.id === 4);
    return e ? e.payload.toString() : undefined;
}

const cases = [
    { name: 'GCM, marker, mid', profile: ProtectionProfileAeadAes128Gcm, marker: true, mid: '3', payload: 1100 },
    { name: 'GCM, no mid, no extension block', profile: ProtectionProfileAeadAes128Gcm, marker: false, mid: null, payload: 90 },
    { name: 'GCM, a long mid', profile: ProtectionProfileAeadAes128Gcm, marker: false, mid: 'camera-12', payload: 400 },
    { name: 'GCM, empty payload (a padding probe upstream)', profile: ProtectionProfileAeadAes128Gcm, marker: false, mid: '1', payload: 0 },
    { name: 'AES-CM with HMAC', profile: ProtectionProfileAes128CmHmacSha1_80, marker: true, mid: '0', payload: 700 },
];

for (const c of cases) {
    test(`a forwarded packet arrives whole: ${c.name}`, () => {
        const { s, subscriber, datagrams, pair } = sender(c.profile, { mid: c.mid, seqOffset: 7, timestampOffset: 1000 });
        const out = new RtpOut(s);
        // Across the 16-bit wrap: the rollover counter must move on at both ends alike.
        // (65525 + 7 goes past the wrap after the sender's own offset.)
        const seqs = [65525, 65526, 65527, 65528, 65529, 65530, 65531, 0, 1, 2];
        const payloads = seqs.map(() => crypto.randomBytes(c.payload));
        seqs.forEach((seq, i) => out.send(c.marker, seq, 90000 * i + 5, payloads[i]));
        assert.equal(datagrams.length, seqs.length);
        assert.equal(out.slowPackets, 0);
        datagrams.forEach((d, i) => {
            assert.deepEqual([d.host, d.port], ['127.0.0.1', 40000]);
            const { raw, packet } = open(subscriber, d.b);
            const h = packet.header;
            assert.equal(raw[0] & 0x20, 0, 'no padding bit');
            assert.equal(h.ssrc, s.ssrc);
            assert.equal(h.payloadType, 96);
            assert.equal(h.marker, c.marker);
            assert.equal(h.sequenceNumber, (seqs[i] + 7) & 0xffff);
            assert.equal(h.timestamp, (90000 * i + 5 + 1000) >>> 0);
            assert.equal(h.csrc.length, 0);
            assert.equal(midOf(h), c.mid ?? undefined);
            assert.deepEqual(packet.payload, payloads[i]);
        });
        // The sender reports and statistics count what went out.
        assert.equal(s.packetCount, seqs.length);
        assert.equal(s.octetCount, c.payload * seqs.length);
        assert.equal(s.sequenceNumber, (2 + 7) & 0xffff);
        assert.equal(pair.packetsSent, seqs.length);
        assert.equal(s.dtlsTransport.packetsSent, seqs.length);
        assert.notEqual(s.ntpTimestamp, 0n);
        // A retransmission request is answered from the history through werift's own sealing.
        const again = s.rtpCache[((1 + 7) & 0xffff) % 128];
        assert.equal(again.header.sequenceNumber, 8);
        const { packet } = open(subscriber, s.dtlsTransport.srtp.encrypt(again.payload, again.header));
        assert.equal(packet.header.sequenceNumber, 8);
        assert.equal(midOf(packet.header), c.mid ?? undefined);
        assert.deepEqual(packet.payload, payloads[seqs.indexOf(1)]);
    });
}

// What this path does not write itself goes through werift's sender, whole.
test('contributing sources and per-packet extensions go through werift', async () => {
    const sent = [];
    const { s } = sender(ProtectionProfileAeadAes128Gcm);
    s.sendRtp = async (p) => { sent.push(p); };
    const out = new RtpOut(s);
    out.send(true, 10, 20, Buffer.from([1, 2, 3]), [0xabc]);
    s.headerExtensions = [...s.headerExtensions, { uri: RTP_EXTENSION_URI.transportWideCC, id: 5 }];
    out.send(false, 11, 20, Buffer.from([4]));
    assert.equal(out.slowPackets, 2);
    assert.deepEqual(sent.map((p) => [p.header.sequenceNumber, p.header.csrc]), [[10, [0xabc]], [11, []]]);
    assert.equal(sent[0].payload.length, 3);
});

test('nothing leaves before the connection is up or once consent is gone', () => {
    const { s, datagrams } = sender(ProtectionProfileAeadAes128Gcm);
    const out = new RtpOut(s);
    s.dtlsTransport.state = 'connecting';
    out.send(false, 1, 1, Buffer.alloc(10));
    s.dtlsTransport.state = 'connected';
    s.dtlsTransport.iceTransport.connection.canSendApplicationData = () => false;
    out.send(false, 2, 1, Buffer.alloc(10));
    assert.equal(datagrams.length, 0);
});

// The build carries its own add-on (one cipher context per session key, one call per datagram
// sent): the cases above went through its sealing, and a build that fell back to Node's
// per-packet ciphers unnoticed would be slow. It writes into the datagram it is given, so it
// must refuse one without room.
const addon = path.join(roomDir, 'rtp-out.node');
const built = require('fs').existsSync(addon);
test('the build seals with its own add-on, which refuses a datagram without room', (t) => {
    const file = addon;
    if (!built) {
        t.skip('built without the add-on (a sanitized build)');
        return;
    }
    assert.equal(require(path.join(roomDir, 'RtpOut.js')).nativeSealing, true);
    const native = require(file);
    const sealer = native.sealer(crypto.randomBytes(16));
    const iv = Buffer.alloc(12);
    const refused = [
        ['no room for the tag', () => native.seal(sealer, iv, Buffer.alloc(12 + 100 + 15), 12, Buffer.alloc(100))],
        ['a header past the end', () => native.seal(sealer, iv, Buffer.alloc(10), 12, Buffer.alloc(0))],
        ['a short IV', () => native.seal(sealer, Buffer.alloc(8), Buffer.alloc(200), 12, Buffer.alloc(10))],
        ['something else for a sealer', () => native.seal({}, iv, Buffer.alloc(200), 12, Buffer.alloc(10))],
        ['a short key', () => native.sealer(Buffer.alloc(8))],
        ['no socket', () => native.send(-1, Buffer.alloc(10), 0x7f000001, 9)],
        ['no port', () => native.send(0, Buffer.alloc(10), 0x7f000001, 0)],
    ];
    for (const [why, call] of refused) assert.throws(call, TypeError, why);
    const exact = Buffer.alloc(12 + 100 + 16);
    native.seal(sealer, iv, exact, 12, Buffer.alloc(100, 1));
    assert.notDeepEqual(exact.subarray(12), Buffer.alloc(116), 'the payload and tag were written');
});

// The same path on werift's own connection objects and sockets, as the server's subscriber
// connections have them: everything goes the direct way and arrives.
test('on a real connection every packet goes the direct way and arrives', { timeout: 60000 }, async (t) => {
    const { PeerTransport } = require(path.join(roomDir, 'PeerTransport.js'));
    const { RTCPeerConnection } = require(path.join(roomDir, 'node_modules', 'werift'));
    // The server's candidates wait until the client has its offer.
    let held = [];
    const server = new PeerTransport('server', {
        candidate: (c) => {
            if (!c) return;
            if (held) held.push(c);
            else void client.addIceCandidate(c).catch(() => undefined);
        },
        data: () => undefined, state: () => undefined,
    });
    const client = new RTCPeerConnection({ iceServers: [], iceUseIpv6: false, iceInterfaceAddresses: { udp4: '127.0.0.1' },
        iceFilterCandidatePair: (pair) => pair.remoteCandidate.host.startsWith('127.') });
    t.after(async () => {
        server.close();
        await client.close().catch(() => undefined);
    });
    client.onIceCandidate.subscribe((c) => { if (c) server.addCandidate(c.toJSON()); });
    const got = [];
    client.onTrack.subscribe((track) => track.onReceiveRtp.subscribe((rtp) => got.push(rtp)));
    const transceiver = server.pc.addTransceiver('video', { direction: 'sendonly' });
    await client.setRemoteDescription({ type: 'offer', sdp: await server.offer() });
    for (const c of held) await client.addIceCandidate(c).catch(() => undefined);
    held = null;
    await client.setLocalDescription(await client.createAnswer());
    await server.acceptAnswer(client.localDescription.sdp);
    const sender = transceiver.sender;
    for (const end = Date.now() + 20000; sender.dtlsTransport?.state !== 'connected';) {
        assert.ok(Date.now() < end, 'the connection did not come up');
        await new Promise((r) => setTimeout(r, 20));
    }
    const out = new RtpOut(sender);
    const payloads = Array.from({ length: 20 }, (_, i) => Buffer.alloc(300 + i, i));
    for (let round = 0; round < 50 && got.length < payloads.length; round++) {
        // Until the client has its end up too, what it gets first may be lost: send again.
        got.length = 0;
        payloads.forEach((p, i) => out.send(i === payloads.length - 1, 1000 * round + i, 3000 * round, p));
        await new Promise((r) => setTimeout(r, 100));
    }
    assert.equal(out.slowPackets, 0);
    // Werift's sockets are Node's: the add-on sends on their descriptors.
    if (built) assert.equal(out.socketSends, 0);
    assert.deepEqual(got.map((p) => p.payload), payloads);
    assert.ok(got.every((p) => p.header.ssrc === sender.ssrc && p.header.payloadType === sender.codec.payloadType));
});

// werift hands on a padded packet without its padding; a copy that kept the publisher's padding
// bit would have the subscriber cut the payload short by its last byte's value.
test('a publisher\'s padding bit does not reach the subscriber', () => {
    const lk = require('@livekit/protocol');
    const { PublishedMedia, Subscription } = require(path.join(roomDir, 'Media.js'));
    const handlers = [];
    const track = { kind: 'audio', ssrc: 77, onReceiveRtp: { subscribe: (fn) => {
        handlers.push(fn);
        return { unSubscribe: () => undefined };
    } } };
    const media = new PublishedMedia(new lk.TrackInfo({ sid: 'TR_mic', type: lk.TrackType.AUDIO }),
        { receiver: { sendRtcpPLI: async () => undefined } }, track);
    const sent = [];
    // A sender not yet on a transport: the packet goes through werift's sendRtp, as werift would seal it.
    const sub = new Subscription(media, { sender: { sendRtp: async (p) => { sent.push(p); },
        onPictureLossIndication: { subscribe: () => ({ unSubscribe: () => undefined }) } }, setDirection: () => undefined });
    sub.negotiated();
    const { RtpHeader: Header } = require('werift');
    const header = new Header({ ssrc: 77, sequenceNumber: 5, timestamp: 960, payloadType: 111, padding: true, paddingSize: 4 });
    for (const fn of handlers) fn(new RtpPacket(header, Buffer.from([1, 2, 3])), {});
    assert.equal(sent.length, 1);
    const h = sent[0].header;
    const wire = Buffer.concat([h.serialize(h.serializeSize), sent[0].payload]);
    assert.deepEqual(RtpPacket.deSerialize(wire).payload, Buffer.from([1, 2, 3]));
    sub.close();
    media.close();
});

// The sender report pairs the last packet's RTP time with the NTP time it went out at. A
// receiver maps the stream's media time to its own clock from those pairs and drops a report
// older than the last; the fraction of a second must count in 1/2^32 s.
test('the time a packet went out is the wall clock to the millisecond, and later packets carry later times', async () => {
    const { s } = sender(ProtectionProfileAeadAes128Gcm);
    const out = new RtpOut(s);
    const epochMs = (ntp) => Number(ntp >> 32n) * 1000 + (Number(ntp & 0xffffffffn) / 2 ** 32) * 1000 + Date.UTC(1900, 0, 1);
    let last = 0n;
    for (let i = 0; i < 40; i++) {
        const before = Date.now();
        out.send(true, i, 3000 * i, Buffer.from([0x10, 0, 0, 0]));
        const after = Date.now();
        const at = epochMs(s.ntpTimestamp);
        assert.ok(at >= before - 2 && at <= after + 2, `packet ${i} went out at ${at - before} ms from the wall clock`);
        assert.ok(s.ntpTimestamp >= last, `packet ${i} went out before the one ahead of it`);
        last = s.ntpTimestamp;
        await new Promise((r) => setTimeout(r, 7));
    }
});
