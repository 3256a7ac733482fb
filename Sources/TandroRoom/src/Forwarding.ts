// Forwarding off the signalling thread: each subscriber connection lives in one of a few worker
// threads, and a published packet goes once to each thread that has subscribers for it, through
// a ring in shared memory. Signalling, publishers and the choice of what to forward stay here.
import { availableParallelism } from 'os';
import { join } from 'path';
import { Worker } from 'worker_threads';
import type { CandidateInit, PeerEvents, Reliability } from './PeerTransport';
import { RingWriter, ringWaitSupported } from './Ring';
import { configureNetwork, network, type NetworkOptions } from './Network';
import { log } from './log';
import type { Loaded } from './ThreadLoader';

export type ToWorker =
    | { op: 'open'; id: number; name: string }
    | { op: 'addSender'; id: number; sender: number; kind: 'audio' | 'video'; streamId: string; trackId: string }
    | { op: 'direction'; id: number; sender: number; direction: 'inactive' | 'sendonly' }
    | { op: 'channels'; id: number; negotiated: boolean }
    | { op: 'offer'; id: number; req: number; iceRestart: boolean }
    | { op: 'answer'; id: number; req: number; sdp: string }
    | { op: 'candidate'; id: number; init: CandidateInit }
    | { op: 'data'; ids: number[]; kind: Reliability; bytes: Uint8Array; from: string }
    | { op: 'close'; id: number; senders: number[] };
// To the thread's loader: its code cache, to hand to threads started later.
type ToLoader = { op: 'code' };

type FromWorker =
    | { ev: 'candidate'; id: number; init: CandidateInit | null }
    | { ev: 'data'; id: number; kind: Reliability; bytes: Uint8Array }
    | { ev: 'state'; id: number; state: string }
    | { ev: 'pli'; id: number; sender: number }
    | { ev: 'overflow'; id: number; kind: Reliability }
    | { ev: 'result'; req: number; value?: string; error?: string }
    | { ev: 'ready' }
    | { ev: 'code'; bytes: Uint8Array }
    | ({ ev: 'loaded' } & Loaded);

// What a subscriber's copy of a packet is sent through.
export interface PacketSink {
    send(marker: boolean, seq: number, ts: number, payload: Buffer, csrc?: number[]): void;
}

// The parts of a sending section the forwarding reads: werift's transceiver, or its stand-in here.
export interface SenderSection {
    sender: { onPictureLossIndication: { subscribe(fn: () => void): { unSubscribe: () => void } } };
    setDirection(direction: 'inactive' | 'sendonly'): void;
    out?: PacketSink;
}

// A participant's subscriber connection, wherever it runs.
export interface SubscriberSide {
    addSender(kind: 'audio' | 'video', streamId: string, trackId: string): SenderSection;
    createChannels(negotiated: boolean): void;
    offer(iceRestart?: boolean): Promise<string>;
    acceptAnswer(sdp: string): Promise<void>;
    addCandidate(init: CandidateInit): void;
    send(kind: Reliability, bytes: Buffer, from?: string): void;
    close(): void;
}

// Each thread's ring holds about a second of its share of a full class's media.
const kRingBytes = 4 << 20;
const kMaxCsrcs = 15;
// Subscriber connections a thread takes before the next one is used.
const kSidesBeforeAnother = 4;

class ForwardThread {
    readonly worker: Worker;
    private readonly ring: RingWriter;
    readonly sides = new Map<number, RemoteSubscriber>();
    private readonly calls = new Map<number, { resolve: (v: string | undefined) => void; reject: (e: Error) => void }>();
    private nextCall = 1;
    // Loaded and taking messages: a thread costs a few hundred milliseconds of CPU to start, and
    // a connection placed on it before then would wait that long for its offer.
    ready = false;
    loaded: Loaded | null = null;
    dead = false;
    private closing = false;
    // Subscribers of the packet being handed over: sender, timestamp, sequence number each.
    private batchPayload: Buffer | null = null;
    private batchMarker = false;
    private batchCsrc: number[] = [];
    private readonly batch: number[] = [];
    private dropped = 0;
    private droppedLogged = 0;
    // One data packet for several connections here, collected while it is relayed to the room:
    // one message to the thread for them all, not one per receiver.
    private data: { kind: Reliability; bytes: Buffer; from: string; ids: number[] } | null = null;

    constructor(readonly index: number, private readonly pool: ForwarderPool, net: NetworkOptions) {
        const { writer, buffer } = RingWriter.create(kRingBytes);
        this.ring = writer;
        const code = pool.code ?? undefined;
        this.worker = new Worker(join(__dirname, 'ThreadLoader.js'), { workerData: { ring: buffer, network: net, code } });
        this.worker.unref();
        this.worker.on('message', (m: FromWorker) => this.received(m));
        this.worker.on('error', (e) => log(`forwarding thread ${index}: ${String(e instanceof Error ? e.stack ?? e.message : e)}`));
        this.worker.on('exit', (code) => this.exited(code));
    }

    // Every message goes after the data collected so far: a thread sees them in the order sent.
    post(m: ToWorker | ToLoader): void {
        this.flushData();
        if (!this.dead) this.worker.postMessage(m);
    }

    call(m: ToWorker & { req: number }): Promise<string | undefined> {
        if (this.dead) return Promise.reject(new Error('forwarding thread stopped'));
        this.flushData();
        return new Promise((resolve, reject) => {
            this.calls.set(m.req, { resolve, reject });
            this.worker.postMessage(m);
        });
    }

    sendData(id: number, kind: Reliability, bytes: Buffer, from: string): void {
        if (this.dead) return;
        const d = this.data;
        if (d && d.bytes === bytes && d.kind === kind && d.from === from) {
            d.ids.push(id);
            return;
        }
        this.flushData();
        this.data = { kind, bytes, from, ids: [id] };
        queueMicrotask(() => this.flushData());
    }

    private flushData(): void {
        const d = this.data;
        if (!d) return;
        this.data = null;
        // A copy of just these bytes: a pooled buffer would take its whole pool along.
        if (!this.dead) this.worker.postMessage({ op: 'data', ids: d.ids, kind: d.kind, bytes: new Uint8Array(d.bytes), from: d.from });
    }

    callId(): number {
        return this.nextCall++;
    }

    queue(sender: number, marker: boolean, seq: number, ts: number, payload: Buffer, csrc: number[]): void {
        if (this.dead) return;
        if (payload !== this.batchPayload) {
            this.flush();
            this.batchPayload = payload;
            this.batchMarker = marker;
            this.batchCsrc = csrc.length > kMaxCsrcs ? csrc.slice(0, kMaxCsrcs) : csrc;
            this.pool.wakeLater(this);
        }
        this.batch.push(sender, ts, seq);
    }

    // The packet being collected goes into the ring.
    flush(): void {
        const payload = this.batchPayload;
        if (!payload) return;
        this.batchPayload = null;
        const count = this.batch.length / 3;
        const csrc = this.batchCsrc;
        const marker = this.batchMarker;
        const batch = this.batch;
        const ok = this.ring.write(8 + csrc.length * 4 + count * 12 + payload.length, (view, bytes, at) => {
            view.setUint16(at, count);
            view.setUint8(at + 2, marker ? 1 : 0);
            view.setUint8(at + 3, csrc.length);
            view.setUint32(at + 4, payload.length);
            let p = at + 8;
            for (const c of csrc) { view.setUint32(p, c >>> 0); p += 4; }
            for (let i = 0; i < batch.length; i += 3, p += 12) {
                view.setUint32(p, batch[i]);
                view.setUint32(p + 4, batch[i + 1] >>> 0);
                view.setUint32(p + 8, batch[i + 2]);
            }
            bytes.set(payload, p);
        });
        batch.length = 0;
        if (!ok) this.behind();
    }

    wake(): void {
        this.flush();
        if (!this.dead) this.ring.wake();
    }

    // The thread cannot keep up: its subscribers lose packets (they ask for key frames), this
    // thread does not wait.
    private behind(): void {
        this.dropped++;
        const now = Date.now();
        if (now - this.droppedLogged >= 1000) {
            log(`forwarding thread ${this.index} is behind: ${this.dropped} packets dropped`);
            this.droppedLogged = now;
            this.dropped = 0;
        }
    }

    private received(m: FromWorker): void {
        if (m.ev === 'ready') {
            this.ready = true;
            return;
        }
        if (m.ev === 'loaded') {
            const { ev: _, ...how } = m;
            this.loaded = how;
            if (how.rejected) log(`forwarding thread ${this.index}: its code cache did not fit this Node, compiled afresh`);
            return;
        }
        if (m.ev === 'code') {
            this.pool.code = m.bytes;
            return;
        }
        if (m.ev === 'state' && m.state === 'connected') this.pool.served(this);
        if (m.ev === 'result') {
            const c = this.calls.get(m.req);
            this.calls.delete(m.req);
            if (m.error !== undefined) c?.reject(new Error(m.error));
            else c?.resolve(m.value);
            return;
        }
        this.sides.get(m.id)?.received(m);
    }

    private exited(code: number): void {
        this.dead = true;
        this.data = null;
        this.batchPayload = null;
        this.batch.length = 0;
        for (const c of this.calls.values()) c.reject(new Error('forwarding thread stopped'));
        this.calls.clear();
        this.pool.threadGone(this);
        if (this.closing) return;
        const sides = [...this.sides.values()];
        this.sides.clear();
        log(`forwarding thread ${this.index} stopped (exit code ${code}): ${sides.length} subscriber connections lost`);
        for (const s of sides) s.lost(`forwarding thread ${this.index} stopped`);
    }

    async close(): Promise<void> {
        this.closing = true;
        await this.worker.terminate();
    }
}

// A subscriber connection in a forwarding thread, as the signalling side sees it.
class RemoteSubscriber implements SubscriberSide {
    private readonly senders = new Map<number, (() => void)[]>();

    constructor(private readonly thread: ForwardThread, readonly id: number, private readonly events: PeerEvents,
        private readonly pool: ForwarderPool) {}

    addSender(kind: 'audio' | 'video', streamId: string, trackId: string): SenderSection {
        const sender = this.pool.senderId();
        const listeners: (() => void)[] = [];
        this.senders.set(sender, listeners);
        this.thread.post({ op: 'addSender', id: this.id, sender, kind, streamId, trackId });
        const thread = this.thread;
        return {
            sender: { onPictureLossIndication: { subscribe: (fn: () => void) => {
                listeners.push(fn);
                return { unSubscribe: () => { const i = listeners.indexOf(fn); if (i >= 0) listeners.splice(i, 1); } };
            } } },
            setDirection: (direction) => this.thread.post({ op: 'direction', id: this.id, sender, direction }),
            out: { send: (marker, seq, ts, payload, csrc = []) => thread.queue(sender, marker, seq, ts, payload, csrc) },
        };
    }

    createChannels(negotiated: boolean): void {
        this.thread.post({ op: 'channels', id: this.id, negotiated });
    }

    async offer(iceRestart = false): Promise<string> {
        return (await this.thread.call({ op: 'offer', id: this.id, req: this.thread.callId(), iceRestart })) ?? '';
    }

    async acceptAnswer(sdp: string): Promise<void> {
        await this.thread.call({ op: 'answer', id: this.id, req: this.thread.callId(), sdp });
    }

    addCandidate(init: CandidateInit): void {
        this.thread.post({ op: 'candidate', id: this.id, init });
    }

    send(kind: Reliability, bytes: Buffer, from = ''): void {
        this.thread.sendData(this.id, kind, bytes, from);
    }

    close(): void {
        this.thread.post({ op: 'close', id: this.id, senders: [...this.senders.keys()] });
        this.senders.clear();
        this.thread.sides.delete(this.id);
    }

    received(m: FromWorker): void {
        switch (m.ev) {
        case 'candidate': this.events.candidate(m.init); break;
        case 'data': this.events.data(m.kind, Buffer.from(m.bytes.buffer, m.bytes.byteOffset, m.bytes.byteLength)); break;
        case 'state': this.events.state(m.state); break;
        case 'pli': for (const fn of [...this.senders.get(m.sender) ?? []]) fn(); break;
        case 'overflow': this.events.overflow?.(m.kind); break;
        default: break;
        }
    }

    lost(why: string): void {
        this.senders.clear();
        this.events.lost?.(why);
    }
}

export class ForwarderPool {
    // Started ahead of need, up to `size`; a thread that stopped is replaced by the next.
    readonly threads: (ForwardThread | null)[];
    private nextSide = 1;
    private nextSender = 1;
    private readonly toWake = new Set<ForwardThread>();
    private wakeScheduled = false;
    // The compiled code threads start with (see ThreadLoader), and whether it is already one
    // made after a connection was served.
    code: Uint8Array | null = null;
    private codeServed = false;

    // `ports`: each thread's share of the media ports, when they are limited.
    constructor(readonly size: number, private readonly ports: ([number, number] | undefined)[] = []) {
        this.threads = Array.from({ length: size }, () => null);
    }

    // A subscriber connection on a ready thread: the one in use with the fewest, or an idle one
    // once every thread in use has a few (a thread wakes once per packet for all its subscribers,
    // so a small meeting is cheapest on one or two). Only when none is ready yet (the first joins
    // of a server) does it go to a starting thread, the one with the fewest.
    open(name: string, events: PeerEvents): SubscriberSide {
        let thread = this.place();
        if (!thread) {
            this.startAhead(1);
            thread = this.starting()!;
        }
        const side = new RemoteSubscriber(thread, this.nextSide++, events, this);
        thread.sides.set(side.id, side);
        thread.post({ op: 'open', id: side.id, name });
        this.startAhead();
        return side;
    }

    private place(): ForwardThread | null {
        let inUse: ForwardThread | null = null;
        let idle: ForwardThread | null = null;
        for (const t of this.threads) {
            if (!t?.ready) continue;
            if (t.sides.size === 0) idle ??= t;
            else if (!inUse || t.sides.size < inUse.sides.size) inUse = t;
        }
        if (idle && (!inUse || inUse.sides.size >= kSidesBeforeAnother)) return idle;
        // Past a few on each ready thread while the next one starts: no one waits for it.
        return inUse ?? idle;
    }

    // The started thread with the fewest connections, ready or not.
    private starting(): ForwardThread | null {
        let best: ForwardThread | null = null;
        for (const t of this.threads) if (t && (!best || t.sides.size < best.sides.size)) best = t;
        return best;
    }

    // One thread more than the connections fill is started once the newest in use has its third:
    // it is ready before anyone needs it (a thread takes a few hundred milliseconds to start). In
    // a storm the connections outrun the threads, which then start together. A meeting of two
    // keeps to one thread's memory. `coming`: a connection about to be placed.
    private startAhead(coming = 0): void {
        let demand = coming;
        let started = 0;
        for (const t of this.threads) {
            if (!t) continue;
            started++;
            demand += t.sides.size;
        }
        const wanted = demand === 0 ? 0 : Math.min(this.size, Math.floor((demand + kSidesBeforeAnother - 3) / kSidesBeforeAnother) + 1);
        for (let i = 0; i < this.threads.length && started < wanted; i++) {
            if (this.threads[i]) continue;
            this.threads[i] = new ForwardThread(i, this, this.networkFor(i));
            started++;
        }
    }

    // The network settings a thread starts with.
    networkFor(index: number): NetworkOptions {
        const net = network();
        return { ...net, portRange: this.ports[index] ?? net.portRange };
    }

    senderId(): number {
        return this.nextSender++;
    }

    // Packets queued in this turn go out together: one wake-up per thread, not one per packet.
    wakeLater(thread: ForwardThread): void {
        this.toWake.add(thread);
        if (this.wakeScheduled) return;
        this.wakeScheduled = true;
        setImmediate(() => {
            this.wakeScheduled = false;
            for (const t of this.toWake) t.wake();
            this.toWake.clear();
        });
    }

    // A connection of this thread is up: its code cache now holds the connection code as well,
    // which the threads started later need for their first joins.
    served(thread: ForwardThread): void {
        if (this.codeServed) return;
        this.codeServed = true;
        thread.post({ op: 'code' });
    }

    threadGone(thread: ForwardThread): void {
        if (this.threads[thread.index] === thread) this.threads[thread.index] = null;
    }

    async close(): Promise<void> {
        await Promise.all(this.threads.map((t) => t?.close()));
    }
}

let pool: ForwarderPool | null = null;

// `threads`: how many forwarding threads at most; 0 keeps every connection on this thread.
export function configureForwarding(threads: number): void {
    if (threads > 0 && !ringWaitSupported()) {
        log('this Node has no Atomics.waitAsync: forwarding stays on one thread');
        threads = 0;
    }
    void pool?.close();
    pool = null;
    if (threads === 0) return;
    const range = network().portRange;
    if (!range) {
        pool = new ForwarderPool(threads);
        return;
    }
    // Threads probing the same ports would take one another's (werift finds a free port by
    // binding it once, then binds again): each thread gets ports of its own. This one keeps half
    // for the publishers, the forwarding threads share the other half.
    const count = range[1] - range[0] + 1;
    const each = Math.floor(count / 2 / threads) >= 2 ? Math.floor(count / 2 / threads) : 2;
    threads = Math.min(threads, Math.floor(count / 2 / each));
    if (threads === 0) {
        log('too few media ports for forwarding threads: forwarding stays on one thread');
        return;
    }
    const first = range[1] - threads * each + 1;
    configureNetwork({ ...network(), portRange: [range[0], first - 1] });
    pool = new ForwarderPool(threads, Array.from({ length: threads }, (_, i): [number, number] =>
        [first + i * each, first + (i + 1) * each - 1]));
}

export function forwarding(): ForwarderPool | null {
    return pool;
}

// One forwarding thread per core beside this one, up to seven (a class of 25 on eight cores). The
// cores this process may run on: held to fewer (taskset, a container's set), more threads than
// those only wait for each other.
export function defaultForwardingThreads(): number {
    return Math.max(0, Math.min(7, availableParallelism() - 1));
}
