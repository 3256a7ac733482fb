// A byte ring in shared memory from one writer thread to one reader thread. The writer never
// waits: a record that does not fit is dropped and counted, as a full socket buffer would drop a
// datagram. Records are contiguous; one that would run past the end starts again at the front,
// behind a skip mark, so a record of up to half the ring always fits once the reader caught up.

const kHead = 0;
const kTail = 1;
const kDropped = 2;
// Set while the reader waits for records: a writer wakes it only then (a wake costs both threads).
const kAsleep = 3;
const kControlBytes = 16;
const kSkip = 0xffffffff;

const align4 = (n: number) => (n + 3) & ~3;

export class RingWriter {
    private readonly ctrl: Int32Array;
    private readonly view: DataView;
    readonly bytes: Uint8Array;
    readonly capacity: number;

    // `capacity`: a power of two, so positions that wrap around 2^32 keep their place.
    static create(capacity: number): { writer: RingWriter; buffer: SharedArrayBuffer } {
        if (capacity < 64 || (capacity & (capacity - 1)) !== 0) throw new Error('ring capacity must be a power of two');
        const buffer = new SharedArrayBuffer(kControlBytes + capacity);
        return { writer: new RingWriter(buffer), buffer };
    }

    constructor(readonly buffer: SharedArrayBuffer) {
        this.ctrl = new Int32Array(buffer, 0, kControlBytes / 4);
        this.capacity = buffer.byteLength - kControlBytes;
        this.view = new DataView(buffer, kControlBytes, this.capacity);
        this.bytes = new Uint8Array(buffer, kControlBytes, this.capacity);
    }

    // Reserves a record of `length` bytes and lets `fill` write it at `offset` into `bytes` and
    // `view`; false (and counted) when the reader is too far behind for it to fit.
    write(length: number, fill: (view: DataView, bytes: Uint8Array, offset: number) => void): boolean {
        const need = align4(4 + length);
        const head = Atomics.load(this.ctrl, kHead) >>> 0;
        const tail = Atomics.load(this.ctrl, kTail) >>> 0;
        const free = this.capacity - ((head - tail) >>> 0);
        const at = head & (this.capacity - 1);
        const room = this.capacity - at;
        const skip = need > room ? room : 0;
        if (need + skip > free) {
            Atomics.add(this.ctrl, kDropped, 1);
            return false;
        }
        let offset = at;
        if (skip) {
            this.view.setUint32(at, kSkip);
            offset = 0;
        }
        this.view.setUint32(offset, length);
        fill(this.view, this.bytes, offset + 4);
        // Published last: the reader sees the record only once it is whole.
        Atomics.store(this.ctrl, kHead, (head + skip + need) | 0);
        return true;
    }

    // Wakes the reader if it waits for records; one still reading sees what was published.
    wake(): void {
        if (Atomics.load(this.ctrl, kAsleep) !== 0) Atomics.notify(this.ctrl, kHead);
    }

    get dropped(): number {
        return Atomics.load(this.ctrl, kDropped) >>> 0;
    }
}

export class RingReader {
    private readonly ctrl: Int32Array;
    private readonly view: DataView;
    readonly bytes: Uint8Array;
    private readonly capacity: number;

    constructor(buffer: SharedArrayBuffer) {
        this.ctrl = new Int32Array(buffer, 0, kControlBytes / 4);
        this.capacity = buffer.byteLength - kControlBytes;
        this.view = new DataView(buffer, kControlBytes, this.capacity);
        this.bytes = new Uint8Array(buffer, kControlBytes, this.capacity);
    }

    // Hands up to `max` records to `take` (its bytes are valid only during the call); how many.
    read(take: (view: DataView, bytes: Uint8Array, offset: number, length: number) => void, max = Infinity): number {
        const head = Atomics.load(this.ctrl, kHead) >>> 0;
        let tail = Atomics.load(this.ctrl, kTail) >>> 0;
        let n = 0;
        while (tail !== head && n < max) {
            const at = tail & (this.capacity - 1);
            const length = this.view.getUint32(at);
            if (length === kSkip) {
                tail = (tail + this.capacity - at) >>> 0;
                continue;
            }
            take(this.view, this.bytes, at + 4, length);
            tail = (tail + align4(4 + length)) >>> 0;
            n++;
            // Given back at once: the writer may fill the space while the rest is read.
            Atomics.store(this.ctrl, kTail, tail | 0);
        }
        Atomics.store(this.ctrl, kTail, tail | 0);
        return n;
    }

    get empty(): boolean {
        return Atomics.load(this.ctrl, kHead) === Atomics.load(this.ctrl, kTail);
    }

    // Resolves when the writer publishes past what this reader has seen (at once if it did).
    waitForData(): Promise<unknown> {
        const head = Atomics.load(this.ctrl, kHead);
        if (head !== Atomics.load(this.ctrl, kTail)) return Promise.resolve();
        // Up before the wait looks at the head again: a record published before that look is
        // seen by it, one published after finds the flag up and wakes this reader.
        Atomics.store(this.ctrl, kAsleep, 1);
        const waitAsync = (Atomics as unknown as { waitAsync: (a: Int32Array, i: number, v: number) => { async: boolean; value: Promise<unknown> | string } }).waitAsync;
        const r = waitAsync(this.ctrl, kHead, head);
        if (!r.async) return this.awake();
        return (r.value as Promise<unknown>).then(() => this.awake());
    }

    private awake(): Promise<void> {
        Atomics.store(this.ctrl, kAsleep, 0);
        return Promise.resolve();
    }
}

export function ringWaitSupported(): boolean {
    return typeof (Atomics as unknown as { waitAsync?: unknown }).waitAsync === 'function';
}
