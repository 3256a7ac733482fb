// A token bucket: `rate` units a second, at most `burst` saved up.
export class TokenBucket {
    private tokens: number;
    private last: number;

    constructor(private readonly rate: number, private readonly burst: number, private readonly now = () => Date.now()) {
        this.tokens = burst;
        this.last = now();
    }

    private refill(): void {
        const t = this.now();
        this.tokens = Math.min(this.burst, this.tokens + ((t - this.last) / 1000) * this.rate);
        this.last = t;
    }

    take(n = 1): boolean {
        this.refill();
        if (this.tokens < n) return false;
        this.tokens -= n;
        return true;
    }

    // Milliseconds until `n` units are there.
    waitMs(n = 1): number {
        this.refill();
        return this.tokens >= n ? 0 : Math.ceil(((n - this.tokens) / this.rate) * 1000);
    }
}

// Items held in arrival order until `admit` lets each through: it returns 0 when the item may
// go now (and has taken its budget), else the milliseconds to wait. Bounded in items and bytes;
// `push` answers false for an item that does not fit, which the caller drops.
export class PacedQueue<T> {
    private readonly items: T[] = [];
    private head = 0;
    private bytes = 0;
    private timer: ReturnType<typeof setTimeout> | undefined;
    private closed = false;

    constructor(private readonly admit: (item: T) => number,
                private readonly deliver: (item: T) => void,
                private readonly size: (item: T) => number,
                private readonly maxItems: number,
                private readonly maxBytes: number,
                private readonly schedule: (fn: () => void, ms: number) => ReturnType<typeof setTimeout> =
                    (fn, ms) => setTimeout(fn, ms),
                private readonly cancel: (t: ReturnType<typeof setTimeout>) => void = (t) => clearTimeout(t)) {}

    get length(): number {
        return this.items.length - this.head;
    }

    push(item: T): boolean {
        if (this.closed) return false;
        if (this.length === 0 && this.admit(item) === 0) {
            this.deliver(item);
            return true;
        }
        const n = this.size(item);
        if (this.length >= this.maxItems || this.bytes + n > this.maxBytes) return false;
        this.items.push(item);
        this.bytes += n;
        if (!this.timer) this.drain();
        return true;
    }

    close(): void {
        this.closed = true;
        if (this.timer) this.cancel(this.timer);
        this.timer = undefined;
        this.items.length = 0;
        this.head = 0;
        this.bytes = 0;
    }

    private drain(): void {
        this.timer = undefined;
        while (!this.closed && this.length > 0) {
            const item = this.items[this.head];
            const wait = this.admit(item);
            if (wait > 0) {
                this.timer = this.schedule(() => this.drain(), wait);
                return;
            }
            this.items[this.head] = undefined as unknown as T;
            this.head++;
            this.bytes -= this.size(item);
            this.deliver(item);
        }
        if (this.head > 0 && this.length === 0) {
            this.items.length = 0;
            this.head = 0;
        }
    }
}

// Every budget at once or none: a packet that waits must not spend part of them.
export function takeAll(need: Array<[TokenBucket, number]>): number {
    let wait = 0;
    for (const [bucket, n] of need) wait = Math.max(wait, bucket.waitMs(n));
    if (wait > 0) return wait;
    for (const [bucket, n] of need) bucket.take(n);
    return 0;
}
