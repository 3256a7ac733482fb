'use strict';
// Starts lib/crowd.js and reads its lines; stop() ends it, whatever state it is in.
const { spawn } = require('child_process');
const path = require('path');
const readline = require('readline');

class Crowd {
    constructor(args) {
        this.events = [];
        this.waiters = [];
        this.proc = spawn(process.execPath, [path.join(__dirname, 'crowd.js'), ...args], { stdio: ['pipe', 'pipe', 'inherit'] });
        this.exited = new Promise((r) => this.proc.once('exit', r));
        readline.createInterface({ input: this.proc.stdout }).on('line', (line) => {
            this.events.push(JSON.parse(line));
            for (const w of this.waiters.splice(0)) w();
        });
        this.proc.once('exit', () => { for (const w of this.waiters.splice(0)) w(); });
    }

    async next(event, timeoutMs = 60000) {
        const end = Date.now() + timeoutMs;
        for (;;) {
            const e = this.events.find((x) => x.event === event || x.event === 'failed');
            if (e) {
                if (e.event === 'failed') throw new Error(`crowd failed: ${e.text}`);
                return e;
            }
            if (this.proc.exitCode !== null || this.proc.signalCode !== null) throw new Error(`crowd exited before ${event}`);
            const left = end - Date.now();
            if (left <= 0) throw new Error(`crowd: no ${event} within ${timeoutMs} ms`);
            await new Promise((r) => {
                this.waiters.push(r);
                setTimeout(r, left).unref();
            });
        }
    }

    async stop() {
        if (this.proc.exitCode === null && this.proc.signalCode === null) {
            this.proc.kill('SIGKILL');
            await this.exited;
        }
    }
}

// Data from one peer to another every `everyMs`, each packet's delay measured on arrival.
class LatencyProbe {
    constructor(from, to, everyMs = 20) {
        this.sent = new Map();
        this.samples = [];
        this.seq = 0;
        to.reliable.onMessage.subscribe((d) => {
            const lk = require('@livekit/protocol');
            const p = lk.DataPacket.fromBinary(d);
            if (p.value.case !== 'user' || p.value.value.topic !== 'probe') return;
            const n = Number(Buffer.from(p.value.value.payload).toString());
            const at = this.sent.get(n);
            if (at !== undefined) {
                this.samples.push(performance.now() - at);
                this.sent.delete(n);
            }
        });
        this.from = from;
        this.everyMs = everyMs;
    }

    // Samples over the next `ms`; packets still missing at the end count with their age so far.
    async measure(ms) {
        const lk = require('@livekit/protocol');
        this.samples = [];
        this.sent.clear();
        const end = performance.now() + ms;
        while (performance.now() < end) {
            const n = this.seq++;
            this.sent.set(n, performance.now());
            this.from.send(new lk.DataPacket({ value: { case: 'user', value: new lk.UserPacket({
                payload: Buffer.from(String(n)), topic: 'probe' }) } }));
            await new Promise((r) => setTimeout(r, this.everyMs));
        }
        // A short grace for the last ones; what has not come by then is as late as it is old.
        const grace = performance.now() + 2000;
        while (this.sent.size && performance.now() < grace) await new Promise((r) => setTimeout(r, 10));
        for (const at of this.sent.values()) this.samples.push(performance.now() - at);
        return [...this.samples];
    }
}

module.exports = { Crowd, LatencyProbe };
