'use strict';
// How many participants tandro-room carries on one machine: N participants each publish a
// 640x360 30 fps camera and audio and receive everyone else's, N grown step by step (a fresh room
// each time, all joining at once) until a subscriber gets under 97 % of the frames sent to it (or a
// track never reaches it). The participants are light generated publishers (light-crowd.js, one
// process on each client core); the server is held to 8 cores. Prints, per N, the worst and median
// subscriber's share of frames, the server's CPU and the clients' CPU, and for the N that failed
// whose failure it was: the server's or the clients' (a client process out of core, or datagrams
// dropped at the clients' sockets while the server dropped none).
// Run by bench_room_scale (a wrapper CMake writes), inside a network namespace of its own.
// Options: --start N (the step), --max N (52), --step N (2), --window S (5), --settle MS (30000),
// --server-cores LIST (0-7), --client-cores LIST (the other cores; taskset lists, e.g. 8-14),
// --threads LIST: the server's forwarding threads, one series each in this run (e.g. 0,default:
// all media sent from the signalling thread, then the server's own choice).
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { printLoad } = require(path.join(__dirname, '../machine-load'));
const readline = require('readline');
const { AccessToken } = require('livekit-server-sdk');
const { writeKeys } = require(path.join(process.env.TANDRO_ROOM_TESTS, 'lib/harness'));

const kTargetN = 50;
const kFrameShare = 0.97;
// A client process this busy, pinned to one core, is what falls behind.
const kClientBusy = 0.9;
// The server's threads waiting this long for a core (in windows) while it used less than its
// cores: other work on the machine held them.
const kMachineBusy = 0.2;
const kFps = 30;
const arg = (name, dflt) => {
    const i = process.argv.indexOf(`--${name}`);
    return i > 0 ? process.argv[i + 1] : dflt;
};
const kMaxN = Number(arg('max', 52));
const kStep = Number(arg('step', 2));
const kStart = Number(arg('start', kStep));
const kWindowS = Number(arg('window', 5));
const kSettleMs = Number(arg('settle', 30000));
const kTimeoutMs = Number(process.env.TANDRO_BENCH_TIMEOUT_MS || 1200000);
const cores = os.cpus().length;
// The server on 0-7 and the clients on the rest, when there are enough cores for both.
const kServerCores = arg('server-cores', cores >= 12 ? '0-7' : '');
const kThreads = arg('threads', 'default').split(',');
// "0-3,8,10-11" → [0, 1, 2, 3, 8, 10, 11].
function cpuList(text) {
    const out = [];
    for (const part of text.split(',').filter(Boolean)) {
        const [a, b = a] = part.split('-').map(Number);
        if (!Number.isInteger(a) || !Number.isInteger(b) || b < a) throw new Error(`not a CPU list: ${text}`);
        for (let c = a; c <= b; c++) out.push(c);
    }
    return out;
}
const serverSet = new Set(cpuList(kServerCores));
const clientCores = arg('client-cores', '') ? cpuList(arg('client-cores', ''))
    : (serverSet.size ? Array.from({ length: cores }, (_, i) => i).filter((c) => !serverSet.has(c)) : []);
const kClientProcs = Math.max(1, clientCores.length || Math.min(4, cores));

const live = new Set();
const kill = (p) => { if (p.exitCode === null && p.signalCode === null) p.kill('SIGKILL'); };
process.on('exit', () => { for (const p of live) kill(p); });
for (const sig of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(sig, () => process.exit(2));
setTimeout(() => {
    console.error(`bench_room_scale: not done within ${kTimeoutMs} ms, ending what it started`);
    process.exit(2);
}, kTimeoutMs).unref();

function pinned(cpuList, cmd, args, opts) {
    const p = cpuList ? spawn('taskset', ['-c', cpuList, cmd, ...args], opts) : spawn(cmd, args, opts);
    live.add(p);
    p.once('exit', () => live.delete(p));
    return p;
}

// CPU seconds (user and system) a process has used so far.
function cpuSeconds(pid) {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return (Number(f[11]) + Number(f[12])) / 100; // utime and stime, in the kernel's 100 Hz ticks
}

// CPU seconds of each of the process's threads so far, by thread id.
function threadSeconds(pid) {
    const out = new Map();
    for (const t of fs.readdirSync(`/proc/${pid}/task`)) {
        try {
            const stat = fs.readFileSync(`/proc/${pid}/task/${t}/stat`, 'utf8');
            const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            out.set(t, (Number(f[11]) + Number(f[12])) / 100);
        } catch { /* gone */ }
    }
    return out;
}

// Seconds the process's threads were ready to run but waited for a core (the kernel's run
// queue): a busy machine, not the process, is then what holds it back.
function waitSeconds(pid) {
    let ns = 0;
    for (const t of fs.readdirSync(`/proc/${pid}/task`)) {
        try { ns += Number(fs.readFileSync(`/proc/${pid}/task/${t}/schedstat`, 'utf8').split(' ')[1]); } catch { /* gone */ }
    }
    return ns / 1e9;
}

// Datagrams the kernel dropped at a full receive buffer, on the sockets of the given process and
// on all the others of this namespace.
function udpDrops(pid) {
    const own = new Set();
    for (const fd of fs.readdirSync(`/proc/${pid}/fd`)) {
        try {
            const m = /^socket:\[(\d+)\]$/.exec(fs.readlinkSync(`/proc/${pid}/fd/${fd}`));
            if (m) own.add(m[1]);
        } catch { /* closed meanwhile */ }
    }
    let mine = 0;
    let others = 0;
    for (const line of fs.readFileSync('/proc/net/udp', 'utf8').split('\n').slice(1)) {
        const f = line.trim().split(/\s+/);
        if (f.length < 13) continue;
        const drops = Number(f[f.length - 1]);
        if (own.has(f[9])) mine += drops;
        else others += drops;
    }
    return { mine, others };
}

async function startServer(keys, threads) {
    const env = { ...process.env };
    delete env.TANDRO_ROOM_WORKERS;
    const proc = pinned(kServerCores, process.env.TANDRO_ROOM_BIN, ['--keys-file', keys.file, '--port', '0',
        ...(threads === 'default' ? [] : ['--forwarding-threads', threads])], { stdio: ['ignore', 'ignore', 'pipe'], env });
    let log = '';
    const url = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`tandro-room did not start:\n${log}`)), 10000);
        proc.stderr.on('data', (d) => {
            log = (log + d).slice(-20000);
            if (process.env.TANDRO_BENCH_SERVER_LOG) fs.appendFileSync(process.env.TANDRO_BENCH_SERVER_LOG, d);
            const m = /listening on (ws:\/\/\S+)/.exec(log);
            if (m) {
                clearTimeout(timer);
                resolve(m[1]);
            }
        });
        proc.once('exit', (code) => reject(new Error(`tandro-room exited ${code}:\n${log}`)));
    });
    // The node process itself, not the taskset or the shell wrapper in front of it.
    const pid = nodePid(proc.pid);
    return { proc, url, pid, log: () => log };
}

// The deepest descendant of a process that is node: the wrapper script execs, taskset execs.
function nodePid(pid) {
    for (;;) {
        const comm = fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
        if (comm === 'node') return pid;
        const kids = fs.readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim().split(/\s+/).filter(Boolean);
        if (kids.length === 0) return pid;
        pid = Number(kids[0]);
    }
}

class ClientProc {
    constructor(i) {
        this.proc = pinned(clientCores.length ? String(clientCores[i % clientCores.length]) : '', process.execPath,
            [path.join(__dirname, 'light-crowd.js')], { stdio: ['pipe', 'pipe', 'inherit'] });
        this.latest = [];
        this.at = 0;
        this.errors = [];
        readline.createInterface({ input: this.proc.stdout }).on('line', (line) => {
            let m;
            try { m = JSON.parse(line); } catch { return; }
            if (m.event === 'counts') {
                this.latest = m.participants;
                this.at = m.at;
                this.seen = (this.seen ?? 0) + 1;
            } else if (m.event === 'error') {
                this.errors.push(m.text);
            }
        });
    }

    join(url, token) {
        this.proc.stdin.write(`${JSON.stringify({ join: { url, token } })}\n`);
    }

    // The next counts line after this call.
    async fresh() {
        const seen = this.seen ?? 0;
        while ((this.seen ?? 0) === seen) await new Promise((r) => setTimeout(r, 50));
        return { at: this.at, participants: this.latest };
    }
}

async function snapshot(clients) {
    const all = await Promise.all(clients.map((c) => c.fresh()));
    const byId = new Map();
    for (const s of all) for (const p of s.participants) if (p.identity) byId.set(p.identity, { at: s.at, ...p });
    return byId;
}

const pct = (v) => `${(v * 100).toFixed(1)}%`;

// One room of n participants, all joining at once: the figures of its measuring window, or why
// there are none.
async function measure(n, threads) {
    const keys = writeKeys();
    const server = await startServer(keys, threads);
    const clients = Array.from({ length: Math.min(kClientProcs, n) }, (_, i) => new ClientProc(i));
    try {
        for (let i = 0; i < n; i++) {
            const at = new AccessToken(keys.key, keys.secret, { identity: `p${i}`, ttl: '1h' });
            at.addGrant({ roomJoin: true, room: 'class', canPublish: true, canSubscribe: true, canPublishData: true });
            clients[i % clients.length].join(server.url, await at.toJwt());
        }
        // Every participant has every other's two tracks flowing, or the settling time is over.
        const settleEnd = Date.now() + kSettleMs;
        for (;;) {
            const snap = await snapshot(clients);
            const complete = snap.size === n && [...snap.values()].every((p) => p.videoTracks >= n - 1 && p.audioTracks >= n - 1);
            if (complete || Date.now() > settleEnd) break;
        }
        await new Promise((r) => setTimeout(r, 1000));
        const before = await snapshot(clients);
        const cpu0 = cpuSeconds(server.pid);
        const clientCpu0 = clients.map((c) => cpuSeconds(c.proc.pid));
        const drops0 = udpDrops(server.pid);
        const wait0 = waitSeconds(server.pid);
        const clientWait0 = clients.reduce((sum, c) => sum + waitSeconds(c.proc.pid), 0);
        const threads0 = threadSeconds(server.pid);
        const t0 = performance.now();
        await new Promise((r) => setTimeout(r, kWindowS * 1000));
        const drops1 = udpDrops(server.pid);
        const wait1 = waitSeconds(server.pid);
        const clientWait1 = clients.reduce((sum, c) => sum + waitSeconds(c.proc.pid), 0);
        const threads1 = threadSeconds(server.pid);
        const after = await snapshot(clients);
        const wall = (performance.now() - t0) / 1000;
        const shares = [];
        let delivered = 0;
        for (let i = 0; i < n; i++) {
            const a = before.get(`p${i}`);
            const b = after.get(`p${i}`);
            if (!a || !b || b.at <= a.at) {
                shares.push(0);
                continue;
            }
            shares.push(Math.min(1, (b.frames - a.frames) / ((n - 1) * kFps * (b.at - a.at) / 1000)));
            delivered += (b.packets ?? 0) - (a.packets ?? 0);
        }
        shares.sort((x, y) => x - y);
        const lacking = [...after.values()].filter((p) => p.videoTracks < n - 1 || p.audioTracks < n - 1);
        if (lacking.length && process.env.TANDRO_ROOM_VERBOSE) {
            const silent = [...after.values()].filter((p) => !(p.sentFrames > 0)).map((p) => p.identity);
            if (silent.length) console.log(`     sent no frame: ${silent.join(', ')}`);
            for (const p of lacking) console.log(`     ${p.identity}: ${p.videoTracks} video, ${p.audioTracks} audio tracks ` +
                `flowing of ${n - 1} each; publisher ${p.pub}, subscriber ${p.sub}, ${p.offers} subscriber offers`);
        }
        const cpu = cpuSeconds(server.pid) - cpu0;
        // The signalling thread (the process's first) and the busiest of the others.
        const used = (t) => (threads1.get(t) ?? 0) - (threads0.get(t) ?? 0);
        const mainThread = used(String(server.pid)) / wall;
        const busiest = Math.max(0, ...[...threads1.keys()].filter((t) => t !== String(server.pid)).map(used)) / wall;
        return {
            worst: shares[0], median: shares[Math.floor(shares.length / 2)],
            serverCpu: cpu / wall,
            mainThread,
            busiest,
            // The server's CPU for each packet a subscriber got (the packets it took in included).
            usPerPacket: delivered > 0 ? cpu * 1e6 / delivered : NaN,
            waited: (wait1 - wait0) / wall,
            clientsWaited: (clientWait1 - clientWait0) / wall,
            clientCpu: clients.reduce((sum, c, i) => sum + cpuSeconds(c.proc.pid) - clientCpu0[i], 0) / wall,
            busiestClient: Math.max(...clients.map((c, i) => cpuSeconds(c.proc.pid) - clientCpu0[i])) / wall,
            serverDrops: drops1.mine - drops0.mine,
            clientDrops: drops1.others - drops0.others,
            drops: `${drops1.mine - drops0.mine}/${drops1.others - drops0.others}`,
            lacking: lacking.length + (n - after.size),
            errors: clients.flatMap((c) => c.errors),
        };
    } finally {
        for (const c of clients) c.proc.stdin.end();
        await Promise.all(clients.map((c) => new Promise((r) => (c.proc.exitCode !== null ? r() : c.proc.once('exit', r)))));
        // Asked to end first (it then writes what it was asked to, a profile say), then made to.
        const gone = new Promise((r) => (server.proc.exitCode !== null || server.proc.signalCode !== null ? r() : server.proc.once('exit', r)));
        server.proc.kill('SIGTERM');
        const forced = setTimeout(() => kill(server.proc), 10000);
        await gone;
        clearTimeout(forced);
        fs.rmSync(keys.dir, { recursive: true, force: true });
    }
}

(async () => {
    printLoad('before the runs');
    console.log(`tandro-room, N participants each publishing a 640x360 ${kFps} fps camera (~700 kbit/s) and audio, ` +
        `all receiving all; server on cores ${kServerCores || 'any'}, up to ${kClientProcs} client processes` +
        `${clientCores.length ? ` on cores ${clientCores.join(',')}` : ''}; ` +
        `load average ${os.loadavg()[0].toFixed(1)} on ${cores} cores at the start`);
    const results = [];
    for (const threads of kThreads) results.push(await series(threads));
    for (const line of results) console.log(line);
    printLoad('after the runs');
    process.exit(0);
})().catch((e) => {
    console.error(e);
    process.exit(2);
});

// Whose the lost frames were. The clients': one of their processes had no core to spare, or
// their sockets dropped datagrams the server's did not. The machine's: the server's threads
// waited for cores it was not using itself. Else the server's.
function whose(r) {
    if (r.busiestClient >= kClientBusy)
        return `the clients' (a client process used ${pct(r.busiestClient)} of its core; give them more with --client-cores)`;
    if (r.clientDrops > 0 && r.serverDrops === 0)
        return `the clients' (${r.clientDrops} datagrams dropped at their sockets, none at the server's)`;
    const serverCores = serverSet.size || cores;
    if (r.waited >= kMachineBusy && r.serverCpu < 0.9 * serverCores)
        return `a busy machine's (the server used ${pct(r.serverCpu)} of a core of its ${serverCores} and its threads ` +
            `waited ${pct(r.waited)} of the window for one; the clients waited ${pct(r.clientsWaited)}): measure again on a quiet machine`;
    return `the server's (${r.serverDrops} datagrams dropped at its sockets, ${pct(r.serverCpu)} of a core on ` +
        `${kServerCores || 'any core'}, its threads waited ${pct(r.waited)} of the window for a core)`;
}

// N grown until a subscriber lacks frames, with the server's forwarding threads as given: the verdict line.
async function series(threads) {
    console.log(`forwarding threads: ${threads}`);
    console.log(`${'N'.padStart(4)} ${'worst'.padStart(8)} ${'median'.padStart(8)} ${'server CPU'.padStart(11)} ` +
        `${'per particip.'.padStart(14)} ${'main thread'.padStart(12)} ${'busiest other'.padStart(14)} ${'µs/packet'.padStart(10)} ${'waited'.padStart(7)} ${'clients CPU'.padStart(12)} ${'busiest cl.'.padStart(12)} ${'UDP drops'.padStart(12)}`);
    console.log('     (worst, median: share of the frames sent to a subscriber it got; CPU in % of one core; ' +
        'main thread: the signalling thread\'s CPU; busiest other: the busiest of the server\'s other threads; ' +
        'µs/packet: server CPU per packet delivered to a subscriber; waited: the server\'s threads ready to run but ' +
        'without a core, in % of the window (a busy machine); busiest cl.: the busiest client process, each on a core of its own; ' +
        'datagrams dropped at full socket buffers, the server\'s/the clients\')');
    let best = 0;
    let bestCpu = NaN;
    let verdict = '';
    for (let n = kStart; n <= kMaxN; n += kStep) {
        const r = await measure(n, threads);
        console.log(`${String(n).padStart(4)} ${pct(r.worst).padStart(8)} ${pct(r.median).padStart(8)} ` +
            `${pct(r.serverCpu).padStart(11)} ${pct(r.serverCpu / n).padStart(14)} ${pct(r.mainThread).padStart(12)} ` +
            `${pct(r.busiest).padStart(14)} ${r.usPerPacket.toFixed(1).padStart(10)} ` +
            `${pct(r.waited).padStart(7)} ${pct(r.clientCpu).padStart(12)} ${pct(r.busiestClient).padStart(12)} ` +
            `${r.drops.padStart(12)}${r.lacking ? `  (${r.lacking} without every track)` : ''}`);
        if (r.errors.length) console.log(`     client errors (${r.errors.length}), first: ${r.errors[0].slice(0, 300)}`);
        if (r.worst < kFrameShare || r.lacking) {
            verdict = (r.lacking ? `at N = ${n} ${r.lacking} subscribers lacked tracks` : `at N = ${n} a subscriber got ${pct(r.worst)}`) +
                `; the failure is ${whose(r)}`;
            break;
        }
        best = n;
        bestCpu = r.serverCpu / n;
    }
    return (`forwarding threads ${threads}: largest N with every subscriber at >= ${pct(kFrameShare)} of the frames: ${best}` +
        `${Number.isNaN(bestCpu) ? '' : `, server CPU ${pct(bestCpu)} of a core per participant`}` +
        `   target >= ${kTargetN}   ${best >= kTargetN ? 'met' : 'MISSED'}${verdict ? ` (${verdict})` : ` (stopped at --max ${kMaxN})`}` +
        `; load average ${os.loadavg()[0].toFixed(1)} at the end`);
}
