'use strict';
// tandro's room client as a process (tandro-lk-media): publishes its generated camera and tone and
// reports, every 500 ms, what each remote track delivered.
const { spawn } = require('child_process');
const readline = require('readline');
const { until } = require('./harness');

class MediaClient {
    // `ns`: a Namespace to run in; `loopback`: keep the loopback setting the tests' environment has.
    constructor(identity, { ns, loopback = true } = {}) {
        this.identity = identity;
        this.ns = ns;
        this.loopback = loopback;
        this.events = [];
    }

    async join(url, token) {
        const env = { ...process.env };
        if (!this.loopback) delete env.TANDRO_ICE_LOOPBACK;
        const opts = { stdio: ['pipe', 'pipe', 'pipe'], env };
        const bin = process.env.TANDRO_LK_MEDIA;
        this.proc = this.ns ? this.ns.spawn(bin, [url, token], opts) : spawn(bin, [url, token], opts);
        this.exited = new Promise((r) => this.proc.once('exit', r));
        this.log = '';
        this.proc.stderr.on('data', (d) => {
            this.log += d;
            if (process.env.TANDRO_ROOM_VERBOSE) process.stderr.write(`[cpp] ${d}`);
        });
        // GLib's debug output (G_MESSAGES_DEBUG) shares stdout with the events.
        readline.createInterface({ input: this.proc.stdout }).on('line', (line) => {
            let event = null;
            try { event = line.startsWith('{') ? JSON.parse(line) : null; } catch { /* a line torn by debug output */ }
            if (event) this.events.push(event);
            else if (process.env.TANDRO_ROOM_VERBOSE) process.stderr.write(`[cpp] ${line}\n`);
        });
        const published = await until(() => this.events.find((e) => e.event === 'published' || e.event === 'failed'),
            'C++ publish', 30000).catch((e) => { throw new Error(`${e.message}\n${this.log}`); });
        if (!published.ok) throw new Error(`the C++ client could not publish: ${published.text}\n${this.log}`);
    }

    media() {
        const last = this.events.filter((e) => e.event === 'media').pop();
        return last ? last.tracks : [];
    }

    // What arrived from `identity` so far: { video, audio } counters, or undefined ones.
    from(identity) {
        const m = this.media().filter((x) => x.identity === identity);
        return { video: m.find((x) => x.kind === 'video'), audio: m.find((x) => x.kind === 'audio') };
    }

    async leave() {
        if (!this.proc) return;
        this.proc.stdin.write(`${JSON.stringify({ cmd: 'leave' })}\n`);
        await Promise.race([this.exited, new Promise((r) => setTimeout(r, 5000))]);
        this.proc.kill('SIGKILL');
    }
}

module.exports = { MediaClient };
