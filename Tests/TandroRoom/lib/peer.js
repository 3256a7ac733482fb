'use strict';
// A werift peer speaking to the server over a SignalClient: sends exactly the data packets a test
// builds, forged sender fields included.
const { RTCPeerConnection } = require('werift');
const lk = require('@livekit/protocol');
const { SignalClient } = require('./signal');

class DataPeer {
    // `loopback: false` gathers on every interface, for a server in another namespace.
    static async join(baseUrl, token, { loopback = true } = {}) {
        const p = new DataPeer();
        p.pc = new RTCPeerConnection(loopback
            ? { iceUseIpv6: false, iceInterfaceAddresses: { udp4: '127.0.0.1' }, iceAdditionalHostAddresses: ['127.0.0.1'] }
            : { iceUseIpv6: false, iceServers: [] });
        p.received = [];
        p.reliable = p.pc.createDataChannel('_reliable', { ordered: true });
        p.lossy = p.pc.createDataChannel('_lossy', { ordered: false, maxRetransmits: 0 });
        for (const [dc, kind] of [[p.reliable, 'reliable'], [p.lossy, 'lossy']]) {
            dc.onMessage.subscribe((d) => p.received.push({ kind, packet: lk.DataPacket.fromBinary(d), at: performance.now() }));
        }
        const offer = await p.pc.createOffer();
        await p.pc.setLocalDescription(offer);
        p.signal = await SignalClient.connect(baseUrl, token, { request: {
            publisherOffer: new lk.SessionDescription({ type: 'offer', sdp: p.pc.localDescription.sdp, id: 1 }) } });
        p.pc.onIceCandidate.subscribe((c) => {
            if (c) p.signal.send({ case: 'trickle', value: new lk.TrickleRequest({
                candidateInit: JSON.stringify(c.toJSON()), target: lk.SignalTarget.PUBLISHER }) });
        });
        p.joinResponse = await p.signal.next('join');
        // Pings at the interval the join asks for, as LiveKit's clients do: a test that keeps the
        // server busy past its ping timeout must not lose the socket to that.
        p.pinging = setInterval(() => {
            try { p.signal.send({ case: 'ping', value: BigInt(Date.now()) }); } catch { /* closed */ }
        }, Math.max(1, p.joinResponse.pingInterval) * 1000).unref();
        const answer = await p.signal.next('answer');
        await p.pc.setRemoteDescription({ type: 'answer', sdp: answer.sdp });
        p.trickling = (async () => {
            for (;;) {
                const t = await p.signal.next('trickle', 60000).catch(() => null);
                if (!t) return;
                await p.pc.addIceCandidate(JSON.parse(t.candidateInit)).catch(() => undefined);
            }
        })();
        await new Promise((resolve, reject) => {
            const timer = setTimeout(() => reject(new Error('data channel did not open')), 10000);
            const check = () => {
                if (p.reliable.readyState === 'open' && p.lossy.readyState === 'open') {
                    clearTimeout(timer);
                    resolve();
                }
            };
            p.reliable.stateChanged.subscribe(check);
            p.lossy.stateChanged.subscribe(check);
            check();
        });
        return p;
    }

    send(packet, kind = 'reliable') {
        (kind === 'lossy' ? this.lossy : this.reliable).send(Buffer.from(packet.toBinary()));
    }

    async close() {
        clearInterval(this.pinging);
        await this.signal.close();
        await this.pc.close();
    }
}

module.exports = { DataPeer };
