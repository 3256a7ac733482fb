'use strict';
// What the meeting benchmarks share: ending everything they started (also on Ctrl+C and
// SIGTERM), CPU and memory of process trees, the apps' test probe, the stand-in service with the
// room server, an app seat joined to the demo meeting, and the camera clip.
const { spawn, execFileSync } = require('child_process');
const net = require('net');
const fs = require('fs');
const os = require('os');
const path = require('path');

const bin = process.env.TANDRO_BIN;
const kMeeting = '7290461385'; // the demo academy's staff briefing
const kPasscode = 'brief.2026';
const tick = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;

// The process and all its descendants.
function tree(pid) {
    const out = [pid];
    for (let i = 0; i < out.length; ++i) {
        let tasks = [];
        try { tasks = fs.readdirSync(`/proc/${out[i]}/task`); } catch { continue; }
        for (const t of tasks) {
            try {
                const kids = fs.readFileSync(`/proc/${out[i]}/task/${t}/children`, 'utf8').trim();
                if (kids) out.push(...kids.split(/\s+/).map(Number));
            } catch { /* gone */ }
        }
    }
    return out;
}

// Everything a run started is ended on the way out, however it ends: each child's process group
// and every descendant (a seat's D-Bus daemon, a browser's helpers), even one that left the group.
const live = new Set();
function own(proc) {
    live.add(proc);
    proc.once('exit', () => live.delete(proc));
    return proc;
}
// A process another library started (a browser), ended the same way.
function ownPid(pid) {
    const entry = { pid, kill: () => undefined };
    live.add(entry);
    return () => live.delete(entry);
}
function endAll() {
    for (const p of live) {
        const pids = tree(p.pid);
        try { process.kill(-p.pid, 'SIGKILL'); } catch { /* gone */ }
        for (const pid of pids) { try { process.kill(pid, 'SIGKILL'); } catch { /* gone */ } }
    }
    live.clear();
}
process.on('exit', endAll);
for (const s of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(s, () => process.exit(130));

// A fresh folder for a run, removed at its end unless TANDRO_BENCH_KEEP is set.
function workFolder(prefix) {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
    if (!process.env.TANDRO_BENCH_KEEP) process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
    return work;
}

function started(proc, pattern, what) {
    return new Promise((resolve, reject) => {
        let log = '';
        const timer = setTimeout(() => reject(new Error(`${what} did not start:\n${log}`)), 15000);
        const read = (d) => {
            log += d.toString();
            const m = pattern.exec(log);
            if (m) { clearTimeout(timer); resolve(m[1]); }
        };
        proc.stdout?.on('data', read);
        proc.stderr?.on('data', read);
        proc.once('exit', (code) => reject(new Error(`${what} exited ${code}:\n${log}`)));
    });
}

function ticks(pids) {
    let sum = 0;
    for (const pid of pids) {
        try {
            const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
            const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            sum += Number(f[11]) + Number(f[12]); // utime, stime
        } catch { /* gone */ }
    }
    return sum;
}
// CPU ticks per thread name over the processes: what a thread costs shows beside the whole.
function threadTicks(pids) {
    const out = new Map();
    for (const pid of pids) {
        let tasks = [];
        try { tasks = fs.readdirSync(`/proc/${pid}/task`); } catch { continue; }
        for (const t of tasks) {
            try {
                const stat = fs.readFileSync(`/proc/${pid}/task/${t}/stat`, 'utf8');
                const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
                const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
                out.set(name, (out.get(name) ?? 0) + Number(f[11]) + Number(f[12]));
            } catch { /* gone */ }
        }
    }
    return out;
}
function pssKb(pids) {
    let sum = 0;
    for (const pid of pids) {
        try {
            const m = /^Pss:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
            if (m) sum += Number(m[1]);
        } catch { /* gone */ }
    }
    return sum;
}
// One question to an app's test probe, one JSON line back.
function ask(socketPath, question) {
    return new Promise((resolve, reject) => {
        const sock = net.connect(socketPath);
        let buf = '';
        const timer = setTimeout(() => { sock.destroy(); reject(new Error(`no answer on ${socketPath}`)); }, 10000);
        sock.on('connect', () => sock.write(`${JSON.stringify(question)}\n`));
        sock.on('data', (d) => {
            buf += d.toString();
            const nl = buf.indexOf('\n');
            if (nl < 0) return;
            clearTimeout(timer);
            sock.end();
            try { resolve(JSON.parse(buf.slice(0, nl))); } catch (e) { reject(e); }
        });
        sock.on('error', (e) => { clearTimeout(timer); reject(e); });
    });
}

// The stand-in service and tandro-room beside it. The host's own settings, as set on the web: no
// waiting room, guests in before the host, so that the apps meet without a seat admitting them.
// `roomEnv`: more environment for the room server; `onRoomLine`: each line it logs.
async function startStack(work, { roomEnv = {}, onRoomLine } = {}) {
    const keysFile = path.join(work, 'room-keys.json');
    const roomPort = 17000 + Math.floor(Math.random() * 20000);
    const service = own(spawn(path.join(bin, 'tandro-service'), ['--port', '0', '--db', path.join(work, 'service.sqlite'),
        '--seed', 'demo', '--room-keys-file', keysFile, '--room-url', `ws://127.0.0.1:${roomPort}`],
    { stdio: ['ignore', 'pipe', 'pipe'] }));
    const serviceBase = await started(service, /listening on (http:\S+)/, 'tandro-service');
    execFileSync('python3', ['-c', 'import sqlite3, sys; db = sqlite3.connect(sys.argv[1]); ' +
        'db.execute("INSERT OR REPLACE INTO web_settings_user (userId, json) VALUES (?, ?)", (sys.argv[2], sys.argv[3])); ' +
        'db.commit()', path.join(work, 'service.sqlite'), 'u-owner',
    JSON.stringify({ 'meeting.waitingRoom': false, 'meeting.joinBeforeHost': true })]);
    const room = own(spawn(path.join(bin, 'tandro-room'), ['--keys-file', keysFile, '--port', String(roomPort),
        '--service-url', serviceBase],
    { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ...roomEnv } }));
    const roomUrl = await started(room, /listening on (ws:\S+)/, 'tandro-room');
    if (onRoomLine) {
        let rest = '';
        room.stderr.on('data', (d) => {
            const lines = (rest + d.toString()).split('\n');
            rest = lines.pop();
            for (const l of lines) onRoomLine(l);
        });
    }
    return { serviceBase, roomUrl, keys: JSON.parse(fs.readFileSync(keysFile, 'utf8')), room };
}

// One app seat joined to the demo meeting, straight in (no pre-join card), its camera the clip
// (or its own test pattern without one). `settings`: more of the app's settings; `env`: more
// environment; `wrap`: a command the seat runs under (taskset); `xvfb`: on an X display of its own;
// `display`: on that X display (startDisplay).
function startApp(work, who, { serviceBase, clip, xvfb = false, display, settings = {}, env: more = {}, wrap = [] }) {
    const home = path.join(work, `home-${who}`);
    fs.mkdirSync(path.join(home, '.local/share/Tandro'), { recursive: true });
    fs.writeFileSync(path.join(home, '.local/share/Tandro/settings.json'), JSON.stringify({ showPreview: false, ...settings }));
    const probe = path.join(home, 'probe');
    const env = { ...process.env, HOME: home, TDX_MULTI: '1', TANDRO_FAKE_MEDIA: '1', TANDRO_API_BASE: serviceBase,
        TANDRO_ICE_LOOPBACK: '1', TANDRO_PROBE: probe, QT_QPA_PLATFORM: xvfb || display ? 'xcb' : 'offscreen', ...more };
    if (clip) env.TANDRO_FAKE_CAMERA = `clip:${clip}`;
    else delete env.TANDRO_FAKE_CAMERA;
    for (const k of ['XDG_DATA_HOME', 'XDG_STATE_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME', 'DISPLAY']) delete env[k];
    if (display) env.DISPLAY = display;
    const link = `tandro://join?id=${kMeeting}&pwd=${encodeURIComponent(kPasscode)}&name=${encodeURIComponent(who)}`;
    const argv = [...wrap, 'dbus-run-session', '--', path.join(bin, 'tandro'), link];
    const proc = own(spawn(xvfb ? 'xvfb-run' : argv[0], xvfb ? ['-a', ...argv] : argv.slice(1),
        { env, stdio: 'ignore', detached: true }));
    const log = path.join(home, '.local/state/Tandro/tandro.log');
    return {
        who, proc, probe, log, display,
        logText: () => { try { return fs.readFileSync(log, 'utf8'); } catch { return ''; } },
        // The app's own camera targets, from the line it logs as it publishes: [bps, fps].
        top() {
            const m = /camera: publish \d+x\d+ .*?max (\d+) kbps @ (\d+) fps/.exec(this.logText());
            return m ? [Number(m[1]) * 1000, Number(m[2])] : null;
        },
        // How the app draws: the backend asked for, else what it chose by itself.
        drawing() {
            const backend = more.QT_QUICK_BACKEND ?? process.env.QT_QUICK_BACKEND;
            if (backend) return `QT_QUICK_BACKEND=${backend}`;
            return /graphics: no GPU, drawn by Qt Quick's software renderer/.test(this.logText())
                ? 'software renderer (no GPU found)' : 'OpenGL';
        },
        close() {
            try { process.kill(-proc.pid, 'SIGTERM'); } catch { /* gone */ }
            return new Promise((r) => (proc.exitCode !== null || proc.signalCode !== null ? r() : proc.once('exit', r)));
        },
    };
}

// An X server of the run's own, a screen of `width` x `height`: resolves to its display name.
function startDisplay(width, height) {
    const proc = own(spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
        { stdio: ['ignore', 'ignore', 'pipe', 'pipe'], detached: true }));
    return new Promise((resolve, reject) => {
        let out = '';
        proc.stdio[3].on('data', (d) => {
            out += d.toString();
            if (out.includes('\n')) resolve(`:${out.trim()}`);
        });
        proc.once('exit', (code) => reject(new Error(`Xvfb exited ${code}`)));
    });
}

// The camera clip (make_clip.py) in the run's folder.
function makeClip(work, frames = 60) {
    const clip = path.join(work, 'camera.y4m');
    execFileSync('/usr/bin/python3', [path.join(__dirname, 'make_clip.py'), process.env.TANDRO_PHOTO, clip, String(frames)]);
    return clip;
}

// The apps' lower layers (their camera's publish options): 320x180 at 160 kbit/s and 15 fps,
// 640x360 at 450 kbit/s and 20 fps.
const kAppLowerLayers = [[320, 180, 160000, 15], [640, 360, 450000, 20]];

const median = (values) => {
    const v = [...values].sort((a, b) => a - b);
    return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

module.exports = { tick, tree, own, ownPid, endAll, workFolder, started, ticks, threadTicks, pssKb, ask,
    startStack, startApp, startDisplay, makeClip, median,
    kAppLowerLayers };
