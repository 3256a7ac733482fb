'use strict';
// An ICE restart of a client-offered connection, in-process: the server's transport against a
// plain WebRTC peer that restarts ICE and trickles its new candidates before its new offer, as
// LiveKit's Node client does on a resume. Data must flow both ways on the new generation.
const path = require('path');
const { test } = require('node:test');
const assert = require('node:assert/strict');

const roomDir = process.env.TANDRO_ROOM_DIR;
if (!roomDir) throw new Error('TANDRO_ROOM_DIR is not set (run through ctest)');
const { PeerTransport } = require(path.join(roomDir, 'PeerTransport.js'));
const { RTCPeerConnection } = require(path.join(roomDir, 'node_modules', 'werift'));

// Resolves with the first value `check` accepts among those `subscribe` hands it, or fails after `ms`.
function first(subscribe, check, what, ms = 10000) {
    return new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), ms);
        subscribe((v) => {
            if (!check(v)) return;
            clearTimeout(timer);
            resolve(v);
        });
    });
}

test('a client restarting ICE trickles its candidates before its offer: data flows on the new generation', { timeout: 60000 }, async (t) => {
    const fromClient = [];
    const dataListeners = [];
    const server = new PeerTransport('server', {
        candidate: (c) => { if (c) void client.addIceCandidate(c).catch(() => undefined); },
        data: (kind, bytes) => { fromClient.push(bytes.toString()); for (const l of dataListeners) l(bytes.toString()); },
        state: () => undefined,
    });
    const client = new RTCPeerConnection({ iceServers: [], iceUseIpv6: false, iceInterfaceAddresses: { udp4: '127.0.0.1' },
        iceFilterCandidatePair: (pair) => pair.remoteCandidate.host.startsWith('127.') });
    t.after(async () => {
        server.close();
        await client.close().catch(() => undefined);
    });
    // The client's candidates go to the server at once, or are held while `holding` is set.
    let holding = null;
    client.onIceCandidate.subscribe((c) => {
        if (!c) return;
        if (holding) holding.push(c.toJSON());
        else server.addCandidate(c.toJSON());
    });
    const dc = client.createDataChannel('_reliable', { ordered: true });
    const toClient = [];
    const clientListeners = [];
    dc.onMessage.subscribe((m) => { toClient.push(m.toString()); for (const l of clientListeners) l(m.toString()); });
    const withoutCandidates = (sdp) => sdp.split('\r\n').filter((l) => !l.startsWith('a=candidate') && l !== 'a=end-of-candidates').join('\r\n');
    const negotiate = async (iceRestart) => {
        const offer = await client.createOffer({ iceRestart });
        await client.setLocalDescription(offer);
        const answer = await server.answer(withoutCandidates(offer.sdp));
        await client.setRemoteDescription({ type: 'answer', sdp: answer });
    };

    await negotiate(false);
    const opened = first((f) => dc.stateChanged.subscribe(f), (s) => s === 'open', 'the data channel');
    if (dc.readyState !== 'open') await opened;
    const got = first((f) => dataListeners.push(f), (x) => x === 'before', 'data before the restart');
    dc.send(Buffer.from('before'));
    await got;

    // The restart: every new candidate reaches the server before the offer that names its ufrag.
    holding = [];
    const offer = await client.createOffer({ iceRestart: true });
    const gathered = first((f) => client.iceGatheringStateChange.subscribe(f), (s) => s === 'complete', 'gathering');
    await client.setLocalDescription(offer);
    if (client.iceGatheringState !== 'complete') await gathered;
    const early = holding;
    holding = null;
    assert.ok(early.length > 0, 'the restart gathered candidates');
    for (const c of early) server.addCandidate(c);
    const answer = await server.answer(withoutCandidates(offer.sdp));
    await client.setRemoteDescription({ type: 'answer', sdp: answer });
    // This peer's stack keeps its DTLS up and checks no pairs after a restart; a browser's does.
    for (const ice of client.iceTransports) void ice.start().catch(() => undefined);

    const up = first((f) => dataListeners.push(f), (x) => x === 'after', 'data from the client after the restart');
    dc.send(Buffer.from('after'));
    await up;
    const down = first((f) => clientListeners.push(f), (x) => x === 'down', 'data to the client after the restart');
    server.send('reliable', Buffer.from('down'));
    await down;
    assert.deepEqual(fromClient, ['before', 'after']);
    assert.deepEqual(toClient, ['down']);
});
