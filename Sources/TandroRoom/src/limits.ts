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
