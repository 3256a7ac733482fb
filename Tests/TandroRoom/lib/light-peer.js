'use strict';
// A light participant on /rtc: publishes generated RTP shaped like a 640x360 30 fps VP8 camera
// and 20 ms Opus audio (no encoder runs) and counts what it receives of everyone else's, by SSRC:
// frames by RTP marker bits, packets. Many fit in one process.
const dgram = require('dgram');
const path = require('path');
const lk = require('@livekit/protocol');
const { RTCPeerConnection, RtpHeader, RtpPacket, useAudioLevelIndication, useOPUS, useSdesMid, useSdesRTPStreamId,
    useVP8 } = require('werift');
const { SignalClient } = require('./signal');

// Big receive buffers on werift's sockets: a client process held up for a moment must not be
// what loses packets.
const createSocket = dgram.createSocket;
dgram.createSocket = (...args) => {
    const socket = createSocket(...args);
    socket.once('listening', () => { try { socket.setRecvBufferSize(4 << 20); } catch { /* kernel limit */ } });
    return socket;
};

const say = (o) => process.stdout.write(`${JSON.stringify(o)}\n`);
const kFps = 30;
const kVideoKbps = 700;
const kKeyEveryFrames = 60;
const kMtuPayload = 1100;
const kOpusBytes = 90;

const loopback = { bundlePolicy: 'max-bundle', iceUseIpv6: false, iceServers: [], iceInterfaceAddresses: { udp4: '127.0.0.1' },
    iceAdditionalHostAddresses: ['127.0.0.1'] };
const codecs = { audio: [useOPUS()], video: [useVP8()] };
const headerExtensions = { audio: [useSdesMid(), useAudioLevelIndication()], video: [useSdesMid()] };

// A VP8 payload of `size` bytes: descriptor (S bit on a frame's first packet), then a frame tag
// whose low bit says key or delta; the rest is filler the server never looks into.
function vp8Packet(first, key, size) {
    const b = Buffer.alloc(size, 0x5a);
    b[0] = first ? 0x10 : 0x00;
    if (first) b[1] = key ? 0x00 : 0x01;
    return b;
}

// Raw counting: the subscriber connection's RTP is counted from each datagram's clear header
// (SSRC, sequence number, timestamp, marker) before werift would decrypt, parse and route it,
// so that many participants in a process cost their receiving sockets little more. RTCP and
// everything else still go through werift.
const { RTCDtlsTransport } = require(path.join(__dirname, '../node_modules/werift/lib/webrtc/src/transport/dtls'));
const startSrtp = RTCDtlsTransport.prototype.startSrtp;
RTCDtlsTransport.prototype.startSrtp = function startRawCounted() {
    const onData = this.iceTransport.connection.onData;
    const subscribe = onData.subscribe;
    const transport = this;
    onData.subscribe = (handler) => {
        onData.subscribe = subscribe;
        return subscribe.call(onData, (data) => {
            const raw = transport.rawRtp;
            // RTP, not RTCP (packet types 192-208 in the second byte).
            if (raw && data.length >= 12 && data[0] >> 6 === 2 && (data[1] < 192 || data[1] > 208)) raw(data);
            else handler(data);
        });
    };
    try {
        return startSrtp.call(this);
    } finally {
        onData.subscribe = subscribe;
    }
};

// A retransmitted ClientHello brings a second HelloVerifyRequest, which werift's DTLS client
// took for an error (the server's copy of werift carries the same mend as a patch).
const { Flight3 } = require(path.join(__dirname, '../node_modules/werift/lib/dtls/src/flight/client/flight3'));
const flight3 = Flight3.prototype.exec;
Flight3.prototype.exec = function exec(verifyReq) {
    return this.dtls.flight === 1 ? flight3.call(this, verifyReq) : Promise.resolve();
};

// The video section of a publisher's offer as a browser's simulcast camera has it: one RTP stream
// per rid, told apart by the rtp-stream-id extension rather than by announced SSRCs.
function simulcastOffer(sdp, rids) {
    const sections = sdp.split(/(?=^m=)/m);
    return sections.map((m) => {
        if (!m.startsWith('m=video')) return m;
        const lines = m.split('\r\n').filter((l) => l && !/^a=(ssrc|ssrc-group):/.test(l));
        lines.push(...rids.map((rid) => `a=rid:${rid} send`), `a=simulcast:send ${rids.join(';')}`);
        return `${lines.join('\r\n')}\r\n`;
    }).join('');
}

class LightParticipant {
    // `rawCount`: count received RTP from the clear headers alone (see above). `audioLevel`: the
    // level its audio packets say (-dBov, 0 the loudest), none without it. `audio`: false
    // publishes the camera alone. `layers`: the camera's simulcast layers ({ rid, quality, width,
    // height }, lowest first), which a subclass sends (sendVideo); one 640x360 layer without.
    // `subscribe`: false takes nobody's tracks.
    constructor(index, { rawCount = false, audioLevel, audio = true, layers, subscribe = true } = {}) {
        this.index = index;
        this.rawCount = rawCount;
        this.audioLevel = audioLevel;
        this.withAudio = audio;
        this.layers = layers;
        this.subscribe = subscribe;
        this.kinds = new Map(); // payload type → 'audio' | 'video', from the subscriber offer
        this.received = new Map(); // ssrc → { kind, frames, packets, lastSeq }
        this.tracksSeen = new WeakSet();
        this.sent = { frames: 0, packets: 0 };
        this.state = 'joining';
        this.errors = [];
        // The sids the server gave this participant's tracks, by cid ('mic', 'cam').
        this.trackSids = {};
        // Signal messages this class does not handle itself, for whoever drives it.
        this.onOther = () => undefined;
        // Each received RTP packet (kind, packet), for whoever drives it.
        this.onRtp = () => undefined;
        // Candidates that came before their connection's remote description.
        this.held = { pub: [], sub: [] };
    }

    async join(url, token) {
        this.signal = await SignalClient.connect(url, token,
            { v1: false, query: this.subscribe ? {} : { auto_subscribe: '0' } });
        const join = await this.signal.next('join', 30000);
        this.identity = join.participant.identity;
        this.sub = new RTCPeerConnection({ ...loopback, codecs, headerExtensions });
        this.pub = new RTCPeerConnection({ ...loopback, codecs, headerExtensions: this.layers
            ? { ...headerExtensions, video: [...headerExtensions.video, useSdesRTPStreamId()] } : headerExtensions });
        for (const [pc, target] of [[this.pub, lk.SignalTarget.PUBLISHER], [this.sub, lk.SignalTarget.SUBSCRIBER]]) {
            pc.onIceCandidate.subscribe((c) => {
                if (c) this.signal.send({ case: 'trickle', value: new lk.TrickleRequest({
                    candidateInit: JSON.stringify(c.toJSON()), target }) });
            });
        }
        // Counted by SSRC, each packet once: werift names a track again on every renegotiation,
        // and may hand one packet to more than one of them.
        this.sub.onTrack.subscribe((track) => {
            if (this.tracksSeen.has(track)) return;
            this.tracksSeen.add(track);
            track.onReceiveRtp.subscribe((rtp) => {
                const { ssrc, sequenceNumber, marker, timestamp } = rtp.header;
                this.counted(ssrc, track.kind, sequenceNumber, marker, timestamp);
                this.onRtp(track.kind, rtp);
            });
        });
        // From here on every message is handled as it comes, the ones already in first.
        this.signal.ws.on('message', () => { for (const m of this.signal.messages.splice(0)) this.onSignal(m); });
        for (const m of this.signal.messages.splice(0)) this.onSignal(m);

        const layers = this.layers ?? [{ quality: lk.VideoQuality.HIGH, width: 640, height: 360 }];
        const top = layers[layers.length - 1];
        const tracks = [['mic', lk.TrackType.AUDIO, lk.TrackSource.MICROPHONE], ['cam', lk.TrackType.VIDEO, lk.TrackSource.CAMERA]]
            .filter(([cid]) => this.withAudio || cid !== 'mic');
        for (const [cid, type, source] of tracks) {
            this.signal.send({ case: 'addTrack', value: new lk.AddTrackRequest({ cid, type, source,
                ...(type === lk.TrackType.VIDEO ? { width: top.width, height: top.height,
                    layers: layers.map((l) => new lk.VideoLayer({ quality: l.quality, width: l.width, height: l.height })) }
                    : {}) }) });
        }
        this.tracksToPublish = tracks.length;
        await new Promise((resolve) => { this.published = resolve; this.publishedCount = 0; });
        if (this.withAudio) this.audio = this.pub.addTransceiver('audio', { direction: 'sendonly' });
        this.video = this.pub.addTransceiver('video', { direction: 'sendonly' });
        const offer = await this.pub.createOffer();
        await this.pub.setLocalDescription(offer);
        const sdp = this.layers ? simulcastOffer(this.pub.localDescription.sdp, this.layers.map((l) => l.rid))
            : this.pub.localDescription.sdp;
        this.signal.send({ case: 'offer', value: new lk.SessionDescription({ type: 'offer', sdp, id: 1 }) });
        this.state = 'publishing';
    }

    // Pings as LiveKit's clients send them; the server drops a socket that stays silent.
    ping() {
        if (this.state === 'closed' || !this.signal) return;
        this.signal.send({ case: 'ping', value: BigInt(Date.now()) });
        this.signal.send({ case: 'pingReq', value: new lk.Ping({ timestamp: BigInt(Date.now()) }) });
    }

    onSignal(m) {
        switch (m.case) {
        case 'trackPublished':
            this.trackSids[m.value.cid] = m.value.track.sid;
            if (++this.publishedCount === this.tracksToPublish) this.published();
            break;
        case 'answer':
            this.serial('pub', async () => {
                await this.pub.setRemoteDescription({ type: 'answer', sdp: m.value.sdp });
                await this.applyHeld('pub');
            });
            break;
        case 'offer':
            this.offers = (this.offers ?? 0) + 1;
            this.serial('sub', async () => {
                await this.sub.setRemoteDescription({ type: 'offer', sdp: m.value.sdp });
                if (this.rawCount) this.countRaw(m.value.sdp);
                await this.applyHeld('sub');
                const answer = await this.sub.createAnswer();
                await this.sub.setLocalDescription(answer);
                if (this.rawCount) this.countRaw(m.value.sdp);
                this.signal.send({ case: 'answer', value: new lk.SessionDescription({ type: 'answer',
                    sdp: this.sub.localDescription.sdp, id: m.value.id }) });
            });
            break;
        case 'trickle': {
            // After the description the candidate belongs to, which may still be on its way in.
            const which = m.value.target === lk.SignalTarget.SUBSCRIBER ? 'sub' : 'pub';
            const init = JSON.parse(m.value.candidateInit);
            this.serial(which, async () => {
                if (this[which].remoteDescription) await this[which].addIceCandidate(init);
                else this.held[which].push(init);
            });
            break;
        }
        default:
            this.onOther(m);
            break;
        }
    }

    countRaw(sdp) {
        for (const [, pt, codec] of sdp.matchAll(/^a=rtpmap:(\d+) (\w+)\//gm)) {
            const kind = /^opus$/i.test(codec) ? 'audio' : /^vp8$/i.test(codec) ? 'video' : null;
            if (kind) this.kinds.set(Number(pt), kind);
        }
        // Every transport of the connection: werift moves sections onto the bundle's as it answers.
        for (const dtls of this.sub.dtlsTransports) {
            if (dtls.rawRtp) continue;
            dtls.rawRtp = (data) => {
                const kind = this.kinds.get(data[1] & 0x7f);
                if (kind) this.counted(data.readUInt32BE(8), kind, data.readUInt16BE(2), (data[1] & 0x80) !== 0, data.readUInt32BE(4));
            };
        }
    }

    // One packet received, each once: a retransmission after a NACK brings one again.
    counted(ssrc, kind, sequenceNumber, marker, timestamp) {
        let entry = this.received.get(ssrc);
        if (!entry) {
            entry = { kind, frames: 0, packets: 0, lastSeq: -1 };
            this.received.set(ssrc, entry);
        }
        if (entry.lastSeq === sequenceNumber) return;
        entry.lastSeq = sequenceNumber;
        entry.packets++;
        // A frame once, by its timestamp.
        if (marker && (entry.lastTs === undefined || ((timestamp - entry.lastTs) >>> 0) - 1 < 0x7fffffff)) {
            entry.lastTs = timestamp;
            entry.frames++;
        }
    }

    // One connection's description and candidate steps, one at a time in arrival order.
    serial(which, op) {
        this.ops = this.ops ?? { pub: Promise.resolve(), sub: Promise.resolve() };
        this.ops[which] = this.ops[which].then(op).catch((e) => this.errors.push(String(e)));
    }

    async applyHeld(which) {
        for (const c of this.held[which].splice(0)) await this[which].addIceCandidate(c).catch(() => undefined);
    }

    // Sends what falls due by `now` (ms since the start of sending).
    tick(now) {
        if (this.state !== 'publishing') return;
        if (this.start === undefined) {
            this.start = now;
            this.seq = { a: this.index * 1000, v: this.index * 2000 };
            this.audioSent = 0;
            this.videoSent = 0;
        }
        const t = now - this.start;
        while (this.withAudio && this.audioSent * 20 <= t) {
            this.send(this.audio, 'a', 111, false, this.audioSent * 960, Buffer.alloc(kOpusBytes, 0x33));
            this.audioSent++;
        }
        this.sendVideo(t);
    }

    // The camera's frames due by `t` (ms since the start of sending).
    sendVideo(t) {
        while (this.videoSent * 1000 / kFps <= t) {
            const key = this.videoSent % kKeyEveryFrames === 0;
            const bytes = Math.round(kVideoKbps * 1000 / 8 / kFps * (key ? 5 : 0.9));
            const n = Math.ceil(bytes / kMtuPayload);
            for (let i = 0; i < n; i++) {
                this.send(this.video, 'v', 96, i === n - 1, this.videoSent * 3000, vp8Packet(i === 0, key, Math.ceil(bytes / n)));
            }
            this.videoSent++;
            this.sent.frames++;
        }
    }

    send(transceiver, which, pt, marker, timestamp, payload) {
        this.seq[which] = (this.seq[which] + 1) & 0xffff;
        this.sent.packets++;
        const header = new RtpHeader({ payloadType: pt, sequenceNumber: this.seq[which], timestamp, marker });
        const level = which === 'a' && this.audioLevel !== undefined
            && transceiver.sender.headerExtensions.find((e) => e.uri === 'urn:ietf:params:rtp-hdrext:ssrc-audio-level');
        if (level) header.extensions.push({ id: level.id, payload: Buffer.from([0x80 | this.audioLevel]) });
        const rtp = new RtpPacket(header, payload);
        void transceiver.sender.sendRtp(rtp).catch(() => undefined);
    }

    counts() {
        let videoTracks = 0;
        let audioTracks = 0;
        let frames = 0;
        let audioPackets = 0;
        let packets = 0;
        const perTrack = [];
        for (const e of this.received.values()) {
            packets += e.packets;
            if (e.kind === 'video') {
                if (e.packets > 0) videoTracks++;
                frames += e.frames;
                perTrack.push(e.frames);
            } else {
                if (e.packets > 0) audioTracks++;
                audioPackets += e.packets;
            }
        }
        return { identity: this.identity, videoTracks, audioTracks, frames, audioPackets, packets, perTrack,
            sentFrames: this.sent.frames, pub: this.pub?.connectionState, sub: this.sub?.connectionState,
            offers: this.offers ?? 0, tracks: this.received.size };
    }

    async close() {
        this.state = 'closed';
        await this.signal?.close().catch(() => undefined);
        await this.pub?.close().catch(() => undefined);
        await this.sub?.close().catch(() => undefined);
    }
}

module.exports = { LightParticipant };
