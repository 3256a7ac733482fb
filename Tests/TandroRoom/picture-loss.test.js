'use strict';
// A key frame request on a connection the client also publishes on (one connection, as LiveKit's
// browser client has it on /rtc/v1), in-process: the browser sends it from the SSRC of one of its
// own streams, which the server receives on that connection. The request must still reach the
// sender of the stream it names, or the subscriber's picture never comes back.
const path = require('path');
const { test } = require('node:test');
const assert = require('node:assert/strict');

const roomDir = process.env.TANDRO_ROOM_DIR;
if (!roomDir) throw new Error('TANDRO_ROOM_DIR is not set (run through ctest)');
const { PeerTransport } = require(path.join(roomDir, 'PeerTransport.js'));
const { RTCPeerConnection, RtpPacket, RtpHeader, RtcpPayloadSpecificFeedback, PictureLossIndication } =
    require(path.join(roomDir, 'node_modules', 'werift'));

async function until(check, what, ms = 10000) {
    for (const end = Date.now() + ms; !check();) {
        assert.ok(Date.now() < end, `timed out waiting for ${what}`);
        await new Promise((r) => setTimeout(r, 20));
    }
}

test('a picture-loss request sent from the SSRC of a stream the client publishes reaches the sender it names', { timeout: 60000 }, async (t) => {
    const states = [];
    const server = new PeerTransport('server', {
        candidate: (c) => { if (c) void client.addIceCandidate(c).catch(() => undefined); },
        data: () => undefined,
        state: (s) => states.push(s),
    });
    // One transport for every section: those a bundle leaves aside keep their sockets open after close.
    const client = new RTCPeerConnection({ bundlePolicy: 'max-bundle', iceServers: [], iceUseIpv6: false,
        iceInterfaceAddresses: { udp4: '127.0.0.1' }, iceFilterCandidatePair: (pair) => pair.remoteCandidate.host.startsWith('127.') });
    t.after(async () => {
        server.close();
        await client.close().catch(() => undefined);
    });
    client.onIceCandidate.subscribe((c) => { if (c) server.addCandidate(c.toJSON()); });
    const published = client.addTransceiver('video', { direction: 'sendonly' });
    const watched = client.addTransceiver('video', { direction: 'recvonly' });
    client.createDataChannel('_reliable', { ordered: true });

    let forwarding = null;
    const offer = await client.createOffer();
    await client.setLocalDescription(offer);
    // The section the client receives on sends a participant's track, as the server fills it.
    const answer = await server.answer(offer.sdp, () => {
        forwarding = server.pc.getTransceivers().find((tr) => tr.kind === 'video' && tr.offerDirection === 'sendonly');
        forwarding.setDirection('sendonly');
    });
    await client.setRemoteDescription({ type: 'answer', sdp: answer });
    await until(() => states.includes('connected') && client.connectionState === 'connected', 'the connection');
    let losses = 0;
    forwarding.sender.onPictureLossIndication.subscribe(() => losses++);

    // The client's own stream arrives: the server now knows its SSRC.
    const incoming = server.pc.getTransceivers().find((tr) => tr.kind === 'video' && tr !== forwarding);
    let received = 0;
    incoming.receiver.track.onReceiveRtp.subscribe(() => received++);
    for (let i = 0; i < 100 && received === 0; i++) {
        await published.sender.sendRtp(new RtpPacket(new RtpHeader({ sequenceNumber: i, timestamp: i * 3000, marker: true }),
            Buffer.from([0x10, 0, 0, 0])));
        await new Promise((r) => setTimeout(r, 20));
    }
    assert.ok(received > 0, 'the client\'s stream reached the server');

    await watched.receiver.dtlsTransport.sendRtcp([new RtcpPayloadSpecificFeedback({
        feedback: new PictureLossIndication({ senderSsrc: published.sender.ssrc, mediaSsrc: forwarding.sender.ssrc }) })]);
    await until(() => losses > 0, 'the picture-loss request at the sender');
    assert.equal(losses, 1);
});
