'use strict';
// Camera publishers for the gallery benchmark, many to a process (../Room/light-crowd.js runs
// them): each a light participant (lib/light-peer.js) that subscribes to nobody and sends a clip
// encoded once per layer (gallery_clip) as a browser's simulcast camera does, one RTP stream per
// rid, frames at each layer's own rate with its 90 kHz timestamps. No encoder runs, so the
// publishers cost little.
// usage: light-crowd.js clip-peer.js LAYERS_JSON, each layer { rid, quality, width, height, fps, file }.
const fs = require('fs');
const { RtpHeader } = require('werift');
const { LightParticipant } = require(`${process.env.TANDRO_ROOM_TESTS}/lib/light-peer`);

const kMtuPayload = 1100;
// Packets kept per layer for retransmission, and the least time between two key frames a layer
// gives on request.
const kHistory = 1024;
const kKeyGapMs = 300;

// A layer file: each frame as a 4-byte little-endian length and its bytes.
function readFrames(file) {
    const data = fs.readFileSync(file);
    const frames = [];
    for (let at = 0; at + 4 <= data.length;) {
        const n = data.readUInt32LE(at);
        frames.push(data.subarray(at + 4, at + 4 + n));
        at += 4 + n;
    }
    return frames;
}
const layers = JSON.parse(process.argv[3]).map((l) => ({ ...l, frames: readFrames(l.file) }));

class ClipParticipant extends LightParticipant {
    constructor(index) {
        super(index, { rawCount: true, audio: false, subscribe: false,
            layers: layers.map(({ rid, quality, width, height }) => ({ rid, quality, width, height })) });
        // Each participant starts a little after the one before, so that their key frames (the
        // clip's first, once a loop) do not all come at once.
        this.delayMs = (index * 170) % 4000;
        this.streams = layers.map((l, k) => ({ ...l, ssrc: (0x10000000 + index * 16 + k) >>> 0, sent: 0, seq: (index * 977 + k * 131) & 0xffff, ts: (index * 90000 + k) >>> 0,
            pid: (index * 313 + k) & 0x7fff, pos: 0, history: new Array(kHistory), keyAt: -Infinity }));
    }

    // As a camera's sender does: a lost packet asked for again is sent again, and a picture loss
    // brings a key frame, here the clip's first frame (its loop goes on from there).
    listen(dtls) {
        if (this.listening === dtls) return;
        this.listening = dtls;
        dtls.onRtcp.subscribe((rtcp) => {
            const fb = rtcp.feedback;
            if (!fb) return;
            const s = this.streams.find((x) => x.ssrc === (fb.mediaSourceSsrc ?? fb.mediaSsrc));
            if (!s) return;
            if (rtcp.type === 205 && Array.isArray(fb.lost)) {
                for (const seq of fb.lost) {
                    const sent = s.history[seq % kHistory];
                    if (sent && sent.header.sequenceNumber === seq) void dtls.sendRtp(sent.payload, sent.header).catch(() => undefined);
                }
            } else if (rtcp.type === 206 && fb.constructor.name !== 'ReceiverEstimatedMaxBitrate') {
                const now = performance.now();
                if (now - s.keyAt >= kKeyGapMs) {
                    s.keyAt = now;
                    s.pos = 0;
                }
            }
        });
    }

    sendVideo(t) {
        const sender = this.video?.sender;
        const dtls = sender?.dtlsTransport;
        if (!dtls || dtls.state !== 'connected' || !sender.codec) return;
        this.listen(dtls);
        const ext = (uri) => sender.headerExtensions.find((e) => e.uri === uri)?.id;
        const midId = ext('urn:ietf:params:rtp-hdrext:sdes:mid');
        const ridId = ext('urn:ietf:params:rtp-hdrext:sdes:rtp-stream-id');
        if (this.sendStart === undefined) this.sendStart = t + this.delayMs;
        for (const s of this.streams) {
            while (s.sent * 1000 / s.fps <= t - this.sendStart) {
                const frame = s.frames[s.pos];
                s.pos = (s.pos + 1) % s.frames.length;
                const timestamp = (s.ts + Math.round(s.sent * 90000 / s.fps)) >>> 0;
                const n = Math.max(1, Math.ceil(frame.length / kMtuPayload));
                const size = Math.ceil(frame.length / n);
                for (let i = 0; i < n; i++) {
                    // VP8 payload descriptor with a 15-bit picture id; S on the frame's first packet.
                    const descriptor = Buffer.from([i === 0 ? 0x90 : 0x80, 0x80, 0x80 | (s.pid >> 8), s.pid & 0xff]);
                    s.seq = (s.seq + 1) & 0xffff;
                    const header = new RtpHeader({ ssrc: s.ssrc, payloadType: sender.codec.payloadType,
                        sequenceNumber: s.seq, timestamp, marker: i === n - 1,
                        extensions: [{ id: midId, payload: Buffer.from(this.video.mid) },
                            { id: ridId, payload: Buffer.from(s.rid) }].filter((e) => e.id) });
                    const payload = Buffer.concat([descriptor, frame.subarray(i * size, (i + 1) * size)]);
                    s.history[s.seq % kHistory] = { header, payload };
                    void dtls.sendRtp(payload, header).catch(() => undefined);
                }
                s.pid = (s.pid + 1) & 0x7fff;
                s.sent++;
            }
        }
    }
}

module.exports = { make: (index) => new ClipParticipant(index) };
