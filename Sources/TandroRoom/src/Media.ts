import type { MediaStreamTrack, RTCRtpSender, RTCRtpTransceiver, RtpPacket } from 'werift';
import { SubscribedQuality, TrackInfo, TrackType, VideoQuality } from '@livekit/protocol';
import { log } from './log';
import { RtpOut } from './RtpOut';
import type { PacketSink, SenderSection } from './Forwarding';

const kDebug = process.env.TANDRO_ROOM_DEBUG === '1';

// The RIDs LiveKit's clients give their simulcast layers, lowest first.
const kRidQuality: Record<string, VideoQuality> = { q: VideoQuality.LOW, h: VideoQuality.MEDIUM, f: VideoQuality.HIGH };

// A VP8 RTP payload (RFC 7741) that starts a key frame. Frame encryption keeps the VP8 header
// in the clear, so this works on encrypted media too.
export function isVp8KeyFrameStart(payload: Buffer): boolean {
    if (payload.length < 1) return false;
    const b0 = payload[0];
    const start = (b0 & 0x10) !== 0 && (b0 & 0x0f) === 0;
    if (!start) return false;
    let i = 1;
    if (b0 & 0x80) {
        if (payload.length < 2) return false;
        const x = payload[1];
        i = 2;
        if (x & 0x80) i += payload.length > i && (payload[i] & 0x80) ? 2 : 1;
        if (x & 0x40) i += 1;
        if (x & 0x30) i += 1;
    }
    return payload.length > i && (payload[i] & 0x01) === 0;
}

// Where a VP8 payload descriptor (RFC 7741) holds its picture id, TL0PICIDX and KEYIDX; -1 for
// a field it leaves out. One record, filled again for each packet: every subscriber of every
// video packet reads it.
const fields = { pidAt: -1, wide: false, tl0At: -1, keyIdxAt: -1 };

function readVp8Fields(payload: Buffer): typeof fields {
    fields.pidAt = fields.tl0At = fields.keyIdxAt = -1;
    fields.wide = false;
    if (payload.length < 2 || !(payload[0] & 0x80)) return fields;
    const x = payload[1];
    let i = 2;
    if (x & 0x80) {
        fields.pidAt = i;
        fields.wide = i < payload.length && (payload[i] & 0x80) !== 0;
        i += fields.wide ? 2 : 1;
    }
    if (x & 0x40) fields.tl0At = i++;
    if (x & 0x30) {
        if (x & 0x10) fields.keyIdxAt = i;
        i++;
    }
    // A descriptor cut short names nothing.
    if (i > payload.length) fields.pidAt = fields.tl0At = fields.keyIdxAt = -1;
    return fields;
}

function pidOf(payload: Buffer, f: typeof fields): number {
    return f.wide ? ((payload[f.pidAt] & 0x7f) << 8) | payload[f.pidAt + 1] : payload[f.pidAt] & 0x7f;
}

// Whether `b` comes after `a` in a counter of `bits` bits that wraps.
function after(a: number, b: number, bits: number): boolean {
    const d = (b - a) & ((1 << bits) - 1);
    return d !== 0 && d < 1 << (bits - 1);
}

// A subscriber's VP8 picture ids, TL0PICIDX and KEYIDX as one stream across changes of layer:
// each layer comes from an encoder of its own that counts them from its own start, and a
// receiver that sees them jump takes the pictures after the jump as ones whose references it
// never got, and shows none of them until a key frame (then again, while its records of the
// other layer's base pictures last).
class Vp8Continuity {
    private lastPid = -1;
    private lastTl0 = -1;
    private lastKeyIdx = -1;
    private pidDelta = 0;
    private tl0Delta = 0;
    private keyIdxDelta = 0;

    // A new layer starts with this payload (its key frame): its fields go on from the last ones sent.
    restart(payload: Buffer): void {
        const f = readVp8Fields(payload);
        this.pidDelta = f.pidAt >= 0 && this.lastPid >= 0 ? (this.lastPid + 1 - pidOf(payload, f)) & 0x7fff : 0;
        this.tl0Delta = f.tl0At >= 0 && this.lastTl0 >= 0 ? (this.lastTl0 + 1 - payload[f.tl0At]) & 0xff : 0;
        this.keyIdxDelta = f.keyIdxAt >= 0 && this.lastKeyIdx >= 0 ? (this.lastKeyIdx + 1 - payload[f.keyIdxAt]) & 0x1f : 0;
    }

    // The payload as the subscriber gets it: a copy when a field changes, since every
    // subscriber of the layer is sent the same packet.
    map(payload: Buffer): Buffer {
        const f = readVp8Fields(payload);
        if (f.pidAt < 0 && f.tl0At < 0 && f.keyIdxAt < 0) return payload;
        const out = this.pidDelta || this.tl0Delta || this.keyIdxDelta ? Buffer.from(payload) : payload;
        if (f.pidAt >= 0) {
            const pid = (pidOf(payload, f) + this.pidDelta) & (f.wide ? 0x7fff : 0x7f);
            if (f.wide) {
                out[f.pidAt] = 0x80 | (pid >> 8);
                out[f.pidAt + 1] = pid & 0xff;
            } else {
                out[f.pidAt] = pid;
            }
            // A late packet of an older picture leaves the newest one as it is.
            if (this.lastPid < 0 || after(this.lastPid, pid, 15)) this.lastPid = pid;
        }
        if (f.tl0At >= 0) {
            const tl0 = (payload[f.tl0At] + this.tl0Delta) & 0xff;
            out[f.tl0At] = tl0;
            if (this.lastTl0 < 0 || after(this.lastTl0, tl0, 8)) this.lastTl0 = tl0;
        }
        if (f.keyIdxAt >= 0) {
            const keyIdx = (payload[f.keyIdxAt] + this.keyIdxDelta) & 0x1f;
            out[f.keyIdxAt] = (payload[f.keyIdxAt] & 0xe0) | keyIdx;
            if (this.lastKeyIdx < 0 || after(this.lastKeyIdx, keyIdx, 5)) this.lastKeyIdx = keyIdx;
        }
        return out;
    }
}

const kAudioLevelUri = 'urn:ietf:params:rtp-hdrext:ssrc-audio-level';

// A layer that carried no media for this long counts as paused: publishers stop a layer outright
// (held back while their bandwidth estimate ramps up, or switched off under load).
const kLayerIdleMs = 500;
// While a switch waits for the target's key frame, the request is repeated no faster than this.
const kKeyFrameRetryMs = 300;
// A quiet layer counts as paused only once its siblings sent this many packets meanwhile: when
// this process stalls, every layer's packets wait in the socket together, and none is paused.
const kSiblingPackets = 5;
// A layer nobody receives is released to its publisher this long after its last subscriber let
// go of it: tile changes come in bursts, and a layer that resumes costs a key frame.
export const kLayerReleaseMs = 3000;

export type Later = (run: () => void, ms: number) => () => void;
const realLater: Later = (run, ms) => {
    const t = setTimeout(run, ms);
    t.unref();
    return () => clearTimeout(t);
};

export interface Layer {
    rid: string;
    track: MediaStreamTrack;
    // From the packets: werift leaves a simulcast layer's track without one.
    ssrc?: number;
    // When the layer's last media packet came, and its last key frame request went out.
    lastAt: number;
    lastPacket: number;
    askedAt: number;
}

// One published track as it arrives from its publisher: one layer, or one per simulcast RID.
export class PublishedMedia {
    readonly layers: Layer[] = [];
    readonly subscribers = new Set<Subscription>();
    private readonly unsubscribes: (() => void)[] = [];
    // Audio levels (linear, 0 to 1) from the packets' level extension since the last look.
    private levelSum = 0;
    private levelCount = 0;
    // Media packets of all layers so far.
    private packets = 0;
    // Told to the publisher whenever the qualities its subscribers receive change; until then
    // it sends every layer.
    qualityListener?: (qualities: SubscribedQuality[]) => void;
    private toldEnabled: boolean[] | null = null;
    private cancelRelease: (() => void) | null = null;
    // Packets came while the track was muted and were held back.
    private heldMuted = false;

    constructor(readonly info: TrackInfo, readonly transceiver: RTCRtpTransceiver, first: MediaStreamTrack,
        readonly now: () => number = () => performance.now(), private readonly later: Later = realLater) {
        this.addLayer(first);
    }

    get kind(): 'audio' | 'video' {
        return this.info.type === TrackType.AUDIO ? 'audio' : 'video';
    }

    get clockRate(): number {
        return this.kind === 'audio' ? 48000 : 90000;
    }

    addLayer(track: MediaStreamTrack): void {
        const rid = track.rid ?? '';
        if (this.layers.some((l) => l.rid === rid)) return;
        const entry: Layer = { rid, track, ssrc: track.ssrc, lastAt: -Infinity, lastPacket: 0, askedAt: -Infinity };
        this.layers.push(entry);
        this.layers.sort((a, b) => (kRidQuality[a.rid] ?? 0) - (kRidQuality[b.rid] ?? 0));
        const { unSubscribe } = track.onReceiveRtp.subscribe((rtp, extensions) => {
            if (entry.ssrc === undefined) {
                entry.ssrc = rtp.header.ssrc;
                // A subscriber may have asked before the layer's first packet.
                if (this.kind === 'video') for (const s of this.subscribers) s.layersChanged();
            }
            // Padding-only probes keep no picture going.
            if (rtp.payload.length > 0) {
                entry.lastAt = this.now();
                entry.lastPacket = ++this.packets;
            }
            const level = (extensions as Record<string, { level?: number }> | undefined)?.[kAudioLevelUri]?.level;
            if (typeof level === 'number') {
                this.levelSum += Math.pow(10, -level / 20);
                this.levelCount++;
            }
            // A muted track goes to nobody, whatever its publisher still sends (silence, a
            // client that keeps its sender running, or one that ignores a server mute).
            if (this.info.muted) {
                this.heldMuted = true;
                return;
            }
            if (this.heldMuted) {
                this.heldMuted = false;
                for (const s of this.subscribers) s.resume();
            }
            for (const s of this.subscribers) s.forward(rid, rtp);
        });
        this.unsubscribes.push(unSubscribe);
        if (kDebug) log(`${this.info.sid}: layer '${rid}' ssrc ${track.ssrc}`);
        for (const s of this.subscribers) s.layersChanged();
    }

    isLive(layer: Layer, now = this.now()): boolean {
        if (layer.lastAt === -Infinity) return false;
        return now - layer.lastAt <= kLayerIdleMs || this.packets - layer.lastPacket < kSiblingPackets;
    }

    // The mean level since the last call; 0 when nothing came (muted, or silence under DTX).
    takeLevel(): number {
        const level = this.levelCount ? this.levelSum / this.levelCount : 0;
        this.levelSum = 0;
        this.levelCount = 0;
        return level;
    }

    // Asks the publisher for a key frame on a layer; `minGapMs` spaces repeated asks.
    requestKeyFrame(rid: string, minGapMs = 0): void {
        const layer = this.layers.find((l) => l.rid === rid) ?? this.layers[this.layers.length - 1];
        if (layer?.ssrc === undefined) return;
        const now = this.now();
        if (now - layer.askedAt < minGapMs) return;
        layer.askedAt = now;
        void this.transceiver.receiver.sendRtcpPLI(layer.ssrc).catch(() => undefined);
    }

    // The layer for a wanted size: the smallest at least that big, else the biggest.
    ridFor(width: number, height: number, quality?: VideoQuality): string {
        const rids = this.layers.map((l) => l.rid);
        if (rids.length <= 1) return rids[0] ?? '';
        const sized = rids.map((rid) => {
            const q = kRidQuality[rid] ?? VideoQuality.HIGH;
            const l = this.info.layers.find((x) => x.quality === q);
            return { rid, q, w: l?.width ?? 0, h: l?.height ?? 0 };
        });
        if (width > 0 && height > 0 && sized.every((s) => s.w > 0)) {
            const fit = sized.find((s) => s.w >= width && s.h >= height);
            return (fit ?? sized[sized.length - 1]).rid;
        }
        if (quality !== undefined) {
            const fit = sized.filter((s) => s.q <= quality).pop();
            return (fit ?? sized[0]).rid;
        }
        return sized[sized.length - 1].rid;
    }

    // The publisher's layer qualities, lowest first: its announced layers, or one.
    private qualities(): VideoQuality[] {
        const qs = [...new Set(this.info.layers.map((l) => l.quality))].filter((q) => q !== VideoQuality.OFF).sort((a, b) => a - b);
        return qs.length ? qs : [VideoQuality.HIGH];
    }

    // Every layer up to the best one a subscriber asked for: the lower ones stay for switching
    // down fast when a subscriber's picture stalls. Nothing when nobody receives the track.
    subscribedQualities(): SubscribedQuality[] {
        let top: VideoQuality | undefined;
        for (const s of this.subscribers) {
            const q = s.wantedQuality;
            if (q !== null && (top === undefined || q > top)) top = q;
        }
        return this.qualities().map((quality) => new SubscribedQuality({ quality, enabled: top !== undefined && quality <= top }));
    }

    // A subscriber came, went or changed its wish: a layer newly wanted is asked for at once, one
    // no longer wanted is released a while later if still unwanted.
    subscribersChanged(): void {
        if (this.kind !== 'video' || !this.qualityListener) return;
        const qualities = this.subscribedQualities();
        const enabled = qualities.map((q) => q.enabled);
        const told = this.toldEnabled ?? enabled.map(() => true);
        if (enabled.every((on, i) => on === told[i])) {
            this.cancelRelease?.();
            this.cancelRelease = null;
            return;
        }
        if (enabled.some((on, i) => on && !told[i])) {
            this.tell(qualities);
            return;
        }
        if (this.cancelRelease) return;
        this.cancelRelease = this.later(() => {
            this.cancelRelease = null;
            const now = this.subscribedQualities();
            const was = this.toldEnabled ?? now.map(() => true);
            if (!now.every((q, i) => q.enabled === was[i])) this.tell(now);
        }, kLayerReleaseMs);
    }

    private tell(qualities: SubscribedQuality[]): void {
        this.cancelRelease?.();
        this.cancelRelease = null;
        this.toldEnabled = qualities.map((q) => q.enabled);
        if (kDebug) log(`${this.info.sid}: layers wanted ${qualities.map((q) => `${VideoQuality[q.quality]}=${q.enabled}`).join(' ')}`);
        this.qualityListener?.(qualities);
    }

    close(): void {
        this.cancelRelease?.();
        this.cancelRelease = null;
        this.qualityListener = undefined;
        for (const u of this.unsubscribes) u();
        this.unsubscribes.length = 0;
        for (const s of [...this.subscribers]) s.close();
    }
}

// One subscriber's copy of a published track: the best live layer up to the one it asked for,
// switched on a key frame, with sequence numbers and timestamps kept continuous across switches.
export class Subscription {
    private current: string | null = null;
    // The biggest layer the subscriber asked for; null takes the top one.
    private wanted: string | null = null;
    private enabled = true;
    private seqDelta = 0;
    private tsDelta = 0;
    private lastSeq = -1;
    private lastTs = 0;
    private lastSentAt = 0;
    private readonly vp8 = new Vp8Continuity();
    private started = false;
    // The layer that was forwarded when the track was muted.
    private mutedLayer: string | null = null;
    private pliTimers: NodeJS.Timeout[] = [];
    private readonly unsubscribePli: () => void;
    private closed = false;

    readonly out: PacketSink;

    // `transceiver`: werift's own, sent from this thread, or a forwarding thread's section.
    constructor(readonly media: PublishedMedia, readonly transceiver: SenderSection) {
        this.out = transceiver.out ?? new RtpOut(transceiver.sender as unknown as RTCRtpSender);
        media.subscribers.add(this);
        media.subscribersChanged();
        // A subscriber that lost its picture asks for a key frame: only the publisher can make one.
        this.unsubscribePli = transceiver.sender.onPictureLossIndication.subscribe(() => this.pictureLost()).unSubscribe;
    }

    private pictureLost(): void {
        if (this.closed || !this.enabled || this.media.kind !== 'video') return;
        this.media.requestKeyFrame(this.current ?? this.target(), kKeyFrameRetryMs);
    }

    get forwardedRid(): string | null {
        return this.current;
    }

    // The best layer quality this subscriber would take, or null while it takes nothing.
    get wantedQuality(): VideoQuality | null {
        if (this.closed || !this.enabled) return null;
        // No wish takes the top layer, whichever has come in so far.
        return this.wanted === null ? VideoQuality.HIGH : kRidQuality[this.wanted] ?? VideoQuality.HIGH;
    }

    // The answer that maps the section is in (or, on the single connection, sent): media goes
    // from now on, and key frames are asked for until the far end has had time to connect.
    negotiated(): void {
        if (this.started || this.closed) return;
        this.started = true;
        if (this.media.kind !== 'video') return;
        for (const ms of [0, 300, 1000, 2500]) {
            const t = setTimeout(() => this.media.requestKeyFrame(this.target()), ms);
            t.unref();
            this.pliTimers.push(t);
        }
    }

    // The subscriber's connection is up: a key frame forwarded before that never arrived.
    transportConnected(): void {
        if (this.closed || !this.started || this.media.kind !== 'video') return;
        this.media.requestKeyFrame(this.target());
    }

    layersChanged(): void {
        if (this.current === null && this.started) this.media.requestKeyFrame(this.target());
    }

    want(rid: string | null): void {
        if (rid === this.wanted) return;
        this.wanted = rid;
        this.media.subscribersChanged();
        if (this.enabled && this.target() !== this.current) this.media.requestKeyFrame(this.target());
    }

    // Paused by the subscriber: nothing goes out, and it resumes on a key frame.
    setEnabled(on: boolean): void {
        if (on === this.enabled) return;
        this.enabled = on;
        this.current = null;
        this.mutedLayer = null;
        this.media.subscribersChanged();
        if (on && this.media.kind === 'video') this.media.requestKeyFrame(this.target());
    }

    // The track was unmuted: it starts again as a switch does, on a key frame for video, with
    // sequence numbers going on from the last one sent.
    resume(): void {
        if (this.current !== null) this.mutedLayer = this.current;
        this.current = null;
    }

    // The best live layer at or below the wish; above it when nothing there is live, since a
    // bigger picture beats none; the current one while nothing is live at all.
    private target(): string {
        const layers = this.media.layers;
        if (layers.length <= 1) return layers[0]?.rid ?? '';
        let cap = this.wanted === null ? -1 : layers.findIndex((l) => l.rid === this.wanted);
        if (cap < 0) cap = layers.length - 1;
        const now = this.media.now();
        for (let i = cap; i >= 0; i--) if (this.media.isLive(layers[i], now)) return layers[i].rid;
        for (let i = cap + 1; i < layers.length; i++) if (this.media.isLive(layers[i], now)) return layers[i].rid;
        return this.current ?? layers[cap].rid;
    }

    forward(rid: string, rtp: RtpPacket): void {
        // Nothing before the answer that maps the section: a receiver (webrtcbin) that meets a
        // stream, or a report on it, before it can map the SSRC to a section never maps it.
        if (this.closed || !this.enabled || !this.started) return;
        if (rid !== this.current) {
            // The current layer goes on until the target's key frame starts; audio and single-layer
            // video have nothing to wait for.
            const video = this.media.kind === 'video';
            if (rid !== this.target()) return;
            if (video && !isVp8KeyFrameStart(rtp.payload)) {
                this.media.requestKeyFrame(rid, kKeyFrameRetryMs);
                return;
            }
            if (this.lastSeq >= 0) {
                this.seqDelta = (this.lastSeq + 1 - rtp.header.sequenceNumber) & 0xffff;
                // The layer forwarded before a mute keeps its publisher's own clock: the first
                // packets after an unmute may still carry the time before it, the next ones the
                // time after, and a gap added here would come on top of that one.
                if (rid !== this.mutedLayer) {
                    // A new layer's timestamps continue from the old ones by the time that passed.
                    const gap = Math.max(1, Math.round((this.media.now() - this.lastSentAt) * this.media.clockRate / 1000));
                    this.tsDelta = (this.lastTs + gap - rtp.header.timestamp) >>> 0;
                }
            }
            this.mutedLayer = null;
            if (video) this.vp8.restart(rtp.payload);
            if (kDebug) log(`${this.media.info.sid}: forwarding layer '${rid}'`);
            this.current = rid;
        }
        const seq = (rtp.header.sequenceNumber + this.seqDelta) & 0xffff;
        const ts = (rtp.header.timestamp + this.tsDelta) >>> 0;
        if (ts !== this.lastTs || this.lastSeq < 0) this.lastSentAt = this.media.now();
        this.lastSeq = seq;
        this.lastTs = ts;
        // The publisher's extension ids mean nothing on the subscriber's connection.
        const payload = this.media.kind === 'video' ? this.vp8.map(rtp.payload) : rtp.payload;
        this.out.send(rtp.header.marker, seq, ts, payload, rtp.header.csrc);
    }

    // `deactivate`: a section the client offered stays sendonly, since some clients cannot take
    // it back once it went inactive; it just carries nothing more.
    close(deactivate = true): void {
        if (this.closed) return;
        this.closed = true;
        for (const t of this.pliTimers) clearTimeout(t);
        this.unsubscribePli();
        this.media.subscribers.delete(this);
        this.media.subscribersChanged();
        if (deactivate) this.transceiver.setDirection('inactive');
    }
}
