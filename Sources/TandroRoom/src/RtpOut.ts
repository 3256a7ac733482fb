import { createCipheriv, createSecretKey, type KeyObject } from 'crypto';
import { existsSync } from 'fs';
import { isIP } from 'net';
import { constants as osConstants } from 'os';
import { join } from 'path';
import { ProtectionProfileAeadAes128Gcm, RTP_EXTENSION_URI, RtpHeader, RtpPacket, ntpTime, type RTCRtpSender } from 'werift';

// werift's sender path costs several promises, a full header object and a generic serializer
// per packet; a subscriber's copy of a forwarded packet needs none of that. This path writes the
// header straight into the datagram, seals it with the connection's SRTP keys and hands it to the
// socket, and keeps the sender's counters (sender reports) and history (retransmissions) as
// werift's own path would. Anything it does not cover goes through werift.

const kGcmTag = 16;
const kOneByteProfile = 0xbede;
const kNoCsrc: number[] = [];

interface SrtpState { rolloverCounter: number }
interface SrtpContextLike {
    profile: number;
    srtpSessionKey: Buffer;
    srtpSessionSalt: Buffer;
    getSrtpSsrcState(ssrc: number): SrtpState;
    updateRolloverCount(seq: number, s: SrtpState): void;
    encryptRtp(payload: Buffer, header: RtpHeader): Buffer;
}
interface SocketLike {
    send(b: Buffer, port: number, host: string): void;
}
interface PairLike {
    protocol: { type: string; transport?: { closed: boolean; socket?: SocketLike } };
    remoteAddr: [string, number];
    packetsSent: number;
    bytesSent: number;
}
interface IceLike {
    nominated?: PairLike;
    canSendApplicationData(): boolean;
    send(data: Buffer): Promise<void>;
}
interface DtlsLike {
    state: string;
    srtp?: { localContext: SrtpContextLike };
    iceTransport: { connection: IceLike };
    bytesSent: number;
    packetsSent: number;
}
// The parts of werift's sender this path reads and keeps up to date.
interface SenderLike {
    dtlsTransport: DtlsLike;
    codec?: { payloadType: number };
    ssrc: number;
    mid?: string;
    rtpStreamId?: string;
    repairedRtpStreamId?: string;
    headerExtensions: { uri: string; id: number }[];
    redRedundantPayloadType?: number;
    seqOffset: number;
    timestampOffset: number;
    timestamp: number;
    sequenceNumber: number;
    ntpTimestamp: bigint;
    rtpTimestamp: number;
    octetCount: number;
    packetCount: number;
    headerBytesSent: number;
    rtpCache: RtpPacket[];
    rtcpRunning: boolean;
    runRtcp(): Promise<void>;
    sendRtp(rtp: RtpPacket): Promise<void>;
}

// Must match werift's ring of sent packets, which answers retransmission requests.
const kHistory = 128;

interface Template {
    mid?: string;
    rid?: string;
    exts: object;
    // The header's bytes after the fixed twelve (the extension block), or null when some
    // extension changes per packet and only werift can write it.
    tail: Buffer | null;
    extensions: { id: number; payload: Buffer }[];
}

function buildTemplate(s: SenderLike): Template {
    const t: Template = { mid: s.mid, rid: s.rtpStreamId, exts: s.headerExtensions, tail: null, extensions: [] };
    for (const e of s.headerExtensions ?? []) {
        let payload: Buffer | undefined;
        switch (e.uri) {
        case RTP_EXTENSION_URI.sdesMid: if (s.mid) payload = Buffer.from(s.mid); break;
        case RTP_EXTENSION_URI.sdesRTPStreamID: if (s.rtpStreamId) payload = Buffer.from(s.rtpStreamId); break;
        case RTP_EXTENSION_URI.repairedRtpStreamId: if (s.repairedRtpStreamId) payload = Buffer.from(s.repairedRtpStreamId); break;
        case RTP_EXTENSION_URI.transportWideCC:
        case RTP_EXTENSION_URI.absSendTime:
            return t;
        default: break;
        }
        if (!payload) continue;
        if (e.id < 1 || e.id > 14 || payload.length < 1 || payload.length > 16) return t;
        t.extensions.push({ id: e.id, payload });
    }
    t.extensions.sort((a, b) => a.id - b.id);
    if (!t.extensions.length) {
        t.tail = Buffer.alloc(0);
        return t;
    }
    const body = t.extensions.reduce((n, e) => n + 1 + e.payload.length, 0);
    const words = Math.ceil(body / 4);
    const tail = Buffer.alloc(4 + words * 4);
    tail.writeUInt16BE(kOneByteProfile, 0);
    tail.writeUInt16BE(words, 2);
    let at = 4;
    for (const e of t.extensions) {
        tail[at++] = (e.id << 4) | (e.payload.length - 1);
        at += e.payload.copy(tail, at);
    }
    t.tail = tail;
    return t;
}

// The session key as a key object, made once per SRTP context rather than per packet.
const keys = new WeakMap<SrtpContextLike, KeyObject>();
function keyOf(ctx: SrtpContextLike): KeyObject {
    let k = keys.get(ctx);
    if (!k) {
        k = createSecretKey(ctx.srtpSessionKey);
        keys.set(ctx, k);
    }
    return k;
}

// The build's add-on (native/rtp_out.c): one cipher context per session key, and a datagram's
// send in one call. Node's crypto and sockets where there is none (a sanitized build, no Node
// headers).
interface NativeOut {
    sealer(key: Buffer): object;
    seal(sealer: object, iv: Buffer, datagram: Buffer, headerLength: number, payload: Buffer): void;
    send(fd: number, datagram: Buffer, ipv4: number, port: number): number;
}
function loadNative(): NativeOut | null {
    const file = join(__dirname, 'rtp-out.node');
    if (!existsSync(file)) return null;
    return require(file) as NativeOut;
}
const native = loadNative();
export const nativeSealing = native !== null;
const kAgain = -osConstants.errno.EAGAIN;
const sealers = new WeakMap<SrtpContextLike, object>();
function sealerOf(n: NativeOut, ctx: SrtpContextLike): object {
    let s = sealers.get(ctx);
    if (!s) {
        s = n.sealer(ctx.srtpSessionKey);
        sealers.set(ctx, s);
    }
    return s;
}

const iv = Buffer.alloc(12);

// AEAD_AES_128_GCM (RFC 7714) over a datagram whose header is in place: the payload goes in at
// `headerLength`, the tag after it.
export function sealGcm(ctx: SrtpContextLike, out: Buffer, headerLength: number, payload: Buffer, ssrc: number, seq: number): void {
    const s = ctx.getSrtpSsrcState(ssrc);
    ctx.updateRolloverCount(seq, s);
    const salt = ctx.srtpSessionSalt;
    iv[0] = salt[0];
    iv[1] = salt[1];
    iv.writeUInt32BE((ssrc ^ salt.readUInt32BE(2)) >>> 0, 2);
    iv.writeUInt32BE((s.rolloverCounter ^ salt.readUInt32BE(6)) >>> 0, 6);
    iv.writeUInt16BE(seq ^ salt.readUInt16BE(10), 10);
    if (native) {
        native.seal(sealerOf(native, ctx), iv, out, headerLength, payload);
        return;
    }
    const cipher = createCipheriv('aes-128-gcm', keyOf(ctx), iv);
    cipher.setAAD(out.subarray(0, headerLength));
    const enc = cipher.update(payload);
    cipher.final();
    enc.copy(out, headerLength);
    cipher.getAuthTag().copy(out, headerLength + enc.length);
}

// A sent packet in the sender's history, read as werift's own packets are when a subscriber asks
// for a retransmission. Its header object is made only then: most packets are never asked for,
// and every subscriber's copy of every packet would pay for one.
class SentPacket {
    private made: RtpHeader | null = null;

    constructor(private readonly t: Template, private readonly marker: boolean, private readonly pt: number,
        private readonly seq: number, private readonly ts: number, private readonly ssrc: number, readonly payload: Buffer) {}

    get header(): RtpHeader {
        this.made ??= new RtpHeader({ extension: this.t.extensions.length > 0, marker: this.marker, payloadType: this.pt,
            sequenceNumber: this.seq, timestamp: this.ts, ssrc: this.ssrc, csrc: kNoCsrc, extensions: this.t.extensions });
        return this.made;
    }
}

// The wall clock for sender reports, worked out once a millisecond: werift's conversion goes
// through strings, and every subscriber of a packet would pay for it.
let ntpAt = -1;
let ntpValue = 0n;
function ntpNow(): bigint {
    const ms = Math.floor(performance.now());
    if (ms !== ntpAt) {
        ntpAt = ms;
        ntpValue = ntpTime();
    }
    return ntpValue;
}

// How a pair's datagrams leave: through its socket directly (null: werift's own send), and for
// the add-on, the socket's descriptor while Node's handle of it lives (Node keeps the handle
// under a symbol of its own; where it is not found, datagrams go through the socket's send).
interface Route {
    socket: SocketLike;
    state: { handle: unknown } | null;
    handle: unknown;
    fd: number;
    host: string;
    ipv4: number;
}
const routes = new WeakMap<object, Route | null>();

function routeOf(pair: PairLike): Route | null {
    let r = routes.get(pair);
    if (r !== undefined) return r;
    const transport = pair.protocol.transport;
    const socket = transport?.socket;
    r = null;
    if (pair.protocol.type === 'stun' && typeof socket?.send === 'function' && isIP(pair.remoteAddr[0]) !== 0) {
        const key = Object.getOwnPropertySymbols(socket).find((k) => k.description === 'state symbol');
        const state = key ? (socket as unknown as Record<symbol, { handle?: { fd?: unknown } | null }>)[key] : undefined;
        const handle = state?.handle;
        const fd = typeof handle?.fd === 'number' ? handle.fd : -1;
        r = { socket, state: state && handle ? state as { handle: unknown } : null, handle, fd, host: '', ipv4: -1 };
    }
    routes.set(pair, r);
    return r;
}

// "a.b.c.d" as a number; -1 for anything else.
function ipv4Of(host: string): number {
    if (isIP(host) !== 4) return -1;
    const [a, b, c, d] = host.split('.').map(Number);
    return ((a << 24) | (b << 16) | (c << 8) | d) >>> 0;
}

// One subscriber's outgoing side of a forwarded track.
export class RtpOut {
    private template: Template | null = null;
    // Packets that went through werift's own path, and datagrams through Node's socket rather
    // than the add-on's send (for tests: the fast path must carry the rest).
    slowPackets = 0;
    socketSends = 0;

    constructor(private readonly sender: RTCRtpSender) {}

    // Sends `payload` with the given header fields (before the sender's own offsets); the
    // publisher's extensions and padding are not carried over.
    send(marker: boolean, seq: number, ts: number, payload: Buffer, csrc: number[] = kNoCsrc): void {
        const s = this.sender as unknown as SenderLike;
        const dtls = s.dtlsTransport;
        // A sender not yet given a transport is werift's to handle.
        if (!dtls) {
            this.slow(marker, seq, ts, payload, csrc);
            return;
        }
        if (dtls.state !== 'connected' || !s.codec) return;
        let t = this.template;
        if (!t || t.mid !== s.mid || t.rid !== s.rtpStreamId || t.exts !== s.headerExtensions) t = this.template = buildTemplate(s);
        const ctx = dtls.srtp?.localContext;
        if (!t.tail || csrc.length || s.redRedundantPayloadType || !ctx) {
            this.slow(marker, seq, ts, payload, csrc);
            return;
        }
        const pt = s.codec.payloadType;
        seq = (seq + s.seqOffset) & 0xffff;
        ts = (ts + s.timestampOffset) >>> 0;
        const ssrc = s.ssrc;
        const headerLength = 12 + t.tail.length;

        s.timestamp = ts;
        s.sequenceNumber = seq;
        s.ntpTimestamp = ntpNow();
        s.rtpTimestamp = ts;
        s.octetCount += payload.length;
        s.headerBytesSent += headerLength;
        s.packetCount = (s.packetCount + 1) >>> 0;
        const entry = new SentPacket(t, marker, pt, seq, ts, ssrc, payload);
        s.rtpCache[seq % kHistory] = entry as unknown as RtpPacket;

        let out: Buffer;
        if (ctx.profile === ProtectionProfileAeadAes128Gcm) {
            out = Buffer.allocUnsafe(headerLength + payload.length + kGcmTag);
            out[0] = t.extensions.length ? 0x90 : 0x80;
            out[1] = (marker ? 0x80 : 0) | (pt & 0x7f);
            out.writeUInt16BE(seq, 2);
            out.writeUInt32BE(ts, 4);
            out.writeUInt32BE(ssrc, 8);
            t.tail.copy(out, 12);
            sealGcm(ctx, out, headerLength, payload, ssrc, seq);
        } else {
            out = ctx.encryptRtp(payload, entry.header);
        }
        dtls.bytesSent += out.length;
        dtls.packetsSent++;
        this.transmit(dtls.iceTransport.connection, out);
        if (!s.rtcpRunning) void s.runRtcp().catch(() => undefined);
    }

    // Straight to the selected pair's socket: werift's own send takes three promises and a
    // name lookup per datagram.
    private transmit(ice: IceLike, out: Buffer): void {
        if (!ice.canSendApplicationData()) return;
        const pair = ice.nominated!;
        const route = routeOf(pair);
        if (!route) {
            void ice.send(out).catch(() => undefined);
            return;
        }
        if (pair.protocol.transport!.closed) return;
        const [host, port] = pair.remoteAddr;
        pair.packetsSent++;
        pair.bytesSent += out.length;
        // The descriptor only while the handle that owns it is the socket's: a closed one's
        // number may be another socket's by now.
        if (native && route.fd >= 0 && route.state!.handle === route.handle) {
            if (host !== route.host) {
                route.host = host;
                route.ipv4 = ipv4Of(host);
            }
            // A full buffer queues through Node's socket; other errors drop the datagram, as
            // Node's send without a callback does.
            if (route.ipv4 >= 0 && native.send(route.fd, out, route.ipv4, port) !== kAgain) return;
        }
        this.socketSends++;
        route.socket.send(out, port, host);
    }

    private slow(marker: boolean, seq: number, ts: number, payload: Buffer, csrc: number[]): void {
        this.slowPackets++;
        const header = new RtpHeader({ marker, sequenceNumber: seq, timestamp: ts, csrc: [...csrc] });
        void this.sender.sendRtp(new RtpPacket(header, payload)).catch(() => undefined);
    }
}
