'use strict';
// A subscriber's section keeps its kind and, once it went inactive, stays so: webrtcbin 1.22
// cannot answer a section that sends again or changes kind, and a client whose answer fails
// hears nothing on that connection. werift gives a new transceiver the place of an inactive one
// whose sending was never answered (an offer that crossed a rejoin), unless told not to.
const path = require('path');
const { test } = require('node:test');
const assert = require('node:assert/strict');

const roomDir = process.env.TANDRO_ROOM_DIR;
if (!roomDir) throw new Error('TANDRO_ROOM_DIR is not set (run through ctest)');
const { PeerTransport } = require(path.join(roomDir, 'PeerTransport.js'));
const { RTCPeerConnection } = require('werift');

// mid → { kind, sending } of each media section of a description.
function sectionsOf(sdp) {
    const out = new Map();
    for (const m of sdp.split('\r\nm=').slice(1)) {
        const mid = /a=mid:(\S+)/.exec(m)?.[1];
        out.set(mid, { kind: m.split(' ')[0], sending: /a=(sendonly|sendrecv)/.test(m) });
    }
    return out;
}

test('a new track never takes the place of a section that went inactive', { timeout: 30000 }, async (t) => {
    const p = new PeerTransport('s', { candidate() {}, data() {}, state() {} });
    t.after(() => p.close());
    p.createChannels(false);
    const client = new RTCPeerConnection({ iceServers: [], iceUseIpv6: false, iceInterfaceAddresses: { udp4: '127.0.0.1' },
        iceAdditionalHostAddresses: ['127.0.0.1'] });
    t.after(() => client.close());
    const answered = async (sdp) => {
        await client.setRemoteDescription({ type: 'offer', sdp });
        await client.setLocalDescription(await client.createAnswer());
        await p.acceptAnswer(client.localDescription.sdp);
        return sectionsOf(sdp);
    };
    await answered(await p.offer());
    const first = p.addSender('video', 'PA_a|TR_v', 'TR_v');
    // Its offer crosses the client's rejoin and is never answered; its subscription ends, and the
    // next offer, with the section inactive, is answered.
    await p.offer();
    first.setDirection('inactive');
    const before = await answered(await p.offer());
    p.addSender('audio', 'PA_b|TR_a', 'TR_a');
    const after = sectionsOf(await p.offer());
    for (const [mid, was] of before) {
        if (was.kind === 'application') continue;
        const now = after.get(mid);
        assert.ok(now, `section ${mid} is gone`);
        assert.equal(now.kind, was.kind, `section ${mid} changed from ${was.kind} to ${now.kind}`);
        assert.equal(now.sending, false, `section ${mid} went inactive and sends again`);
    }
    const audio = [...after].filter(([mid, s]) => s.kind === 'audio' && s.sending && !before.has(mid));
    assert.equal(audio.length, 1, 'the new track has a section of its own');
});
