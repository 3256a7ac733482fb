'use strict';
// Starts tandro-room (on loopback, or in a namespace of the test's) with a fresh key file and
// signs tokens for it.
const { spawn } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const readline = require('readline');
const { AccessToken } = require('livekit-server-sdk');

const roomBin = process.env.TANDRO_ROOM_BIN;
if (!roomBin) throw new Error('TANDRO_ROOM_BIN is not set (run through ctest)');

// Key folders hold secrets: each goes when the test process ends, however it ends.
const keyDirs = new Set();
process.on('exit', () => {
    for (const dir of keyDirs) fs.rmSync(dir, { recursive: true, force: true });
});

function tempDir(prefix) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
    keyDirs.add(dir);
    return dir;
}

function writeKeys() {
    const dir = tempDir('tandro-room-');
    const keys = { key: `API${crypto.randomBytes(6).toString('hex')}`, secret: crypto.randomBytes(24).toString('base64url') };
    const file = path.join(dir, 'room-keys.json');
    fs.writeFileSync(file, JSON.stringify(keys), { mode: 0o600 });
    return { ...keys, file, dir };
}

class RoomProcess {
    // `ns`: a Namespace (lib/netns.js) to run the server in; the test's own namespace without it.
    constructor(keys, args, ns) {
        this.keys = keys;
        this.args = args;
        this.ns = ns;
        this.log = '';
    }

    async start(port = 0) {
        const argv = ['--keys-file', this.keys.file, '--port', String(port), ...this.args];
        const opts = { stdio: ['ignore', 'ignore', 'pipe'] };
        this.proc = this.ns ? this.ns.spawn(roomBin, argv, opts) : spawn(roomBin, argv, opts);
        this.exited = new Promise((resolve) => this.proc.once('exit', resolve));
        this.url = await new Promise((resolve, reject) => {
            const timer = setTimeout(() => reject(new Error(`tandro-room did not start:\n${this.log}`)), 10000);
            this.proc.stderr.on('data', (d) => {
                this.log += d.toString();
                if (process.env.TANDRO_ROOM_VERBOSE) process.stderr.write(d);
                const m = /listening on (ws:\/\/\S+)/.exec(this.log);
                if (m) {
                    clearTimeout(timer);
                    resolve(m[1]);
                }
            });
            this.proc.once('exit', (code) => reject(new Error(`tandro-room exited ${code}:\n${this.log}`)));
        });
        this.port = Number(new URL(this.url).port);
        this.httpUrl = this.url.replace(/^ws/, 'http');
        return this;
    }

    // Ends the server at once, as a crash would.
    async kill() {
        this.proc.kill('SIGKILL');
        await this.exited;
    }

    async stop() {
        if (this.proc.exitCode === null && this.proc.signalCode === null) {
            this.proc.kill('SIGTERM');
            await this.exited;
        }
    }

    async restart() {
        await this.kill();
        this.log = '';
        return this.start(this.port);
    }

    token(identity, grants = {}, opts = {}) {
        const at = new AccessToken(opts.key ?? this.keys.key, opts.secret ?? this.keys.secret,
            { identity, name: opts.name ?? identity, ttl: opts.ttl ?? '10m', metadata: opts.metadata });
        at.addGrant({ roomJoin: true, room: opts.room ?? 'lesson', canPublish: true, canSubscribe: true,
            canPublishData: true, ...grants });
        return at.toJwt();
    }

    // A join token signed here with the issue time given (seconds): `iat`, or only `nbf` when
    // opts.nbfOnly is set; the service's grants carry one or the other. `opts.claims`: more claims
    // (a room configuration).
    tokenIssuedAt(identity, issuedAtS, grants = {}, opts = {}) {
        const now = Math.floor(Date.now() / 1000);
        const payload = { iss: this.keys.key, sub: identity, name: identity, exp: now + 600,
            video: { roomJoin: true, room: opts.room ?? 'lesson', canPublish: true, canSubscribe: true,
                canPublishData: true, ...grants } };
        if (opts.nbfOnly) payload.nbf = issuedAtS;
        else Object.assign(payload, { iat: issuedAtS, nbf: Math.min(issuedAtS, now) });
        Object.assign(payload, opts.claims ?? {});
        const b64 = (o) => Buffer.from(JSON.stringify(o)).toString('base64url');
        const body = `${b64({ alg: 'HS256', typ: 'JWT' })}.${b64(payload)}`;
        return `${body}.${crypto.createHmac('sha256', this.keys.secret).update(body).digest('base64url')}`;
    }
}

async function startRoom(args = [], ns = undefined) {
    const keys = writeKeys();
    const room = new RoomProcess(keys, args, ns);
    await room.start();
    return room;
}

// Polls until `fn` returns a truthy value; on a timeout `state`, when given, says what was seen.
async function until(fn, what, timeoutMs = 10000, state = undefined) {
    const end = Date.now() + timeoutMs;
    for (;;) {
        const v = await fn();
        if (v) return v;
        if (Date.now() > end) {
            const seen = state ? `; seen: ${await state()}` : '';
            throw new Error(`timed out waiting for ${what}${seen}`);
        }
        await new Promise((r) => setTimeout(r, 20));
    }
}

// Polls until `fn`'s value has not changed for `stillMs`: what was on its way has landed.
async function untilStill(fn, what, stillMs, timeoutMs = 10000) {
    let last = await fn();
    let since = Date.now();
    await until(async () => {
        const now = await fn();
        if (now !== last) {
            last = now;
            since = Date.now();
        }
        return Date.now() - since >= stillMs;
    }, what, timeoutMs);
}

// The value at quantile q (0..1) of a list of numbers.
function quantile(values, q) {
    if (values.length === 0) return NaN;
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

// rtc-node's disconnect() has been seen never to settle on a loaded machine; a test's cleanup
// gives it ten seconds and goes on.
function disconnectWithin(room, ms = 10000) {
    return Promise.race([room.disconnect().catch(() => undefined), new Promise((r) => setTimeout(r, ms).unref())]);
}

// Publishes from `room` a 440 Hz tone at 0.3 of full scale and a 320x240 picture whose shade
// changes every frame, fed by intervals it adds to `timers`.
async function publishToneAndPicture(room, timers) {
    // Loaded here: the tests without rtc-node never load it.
    const rtc = require('@livekit/rtc-node');
    const audio = new rtc.AudioSource(48000, 1);
    const video = new rtc.VideoSource(320, 240);
    await room.localParticipant.publishTrack(rtc.LocalAudioTrack.createAudioTrack('tone', audio),
        new rtc.TrackPublishOptions({ source: rtc.TrackSource.SOURCE_MICROPHONE }));
    await room.localParticipant.publishTrack(rtc.LocalVideoTrack.createVideoTrack('picture', video),
        new rtc.TrackPublishOptions({ source: rtc.TrackSource.SOURCE_CAMERA, simulcast: false }));
    let phase = 0;
    let pushing = false;
    timers.push(setInterval(() => {
        if (pushing) return;
        pushing = true;
        const samples = new Int16Array(480);
        for (let i = 0; i < samples.length; i++, phase++) samples[i] = Math.round(0.3 * 32767 * Math.sin(2 * Math.PI * 440 * phase / 48000));
        audio.captureFrame(new rtc.AudioFrame(samples, 48000, 1, 480)).finally(() => { pushing = false; });
    }, 10));
    let shade = 0;
    timers.push(setInterval(() => {
        const rgba = new Uint8Array(320 * 240 * 4).fill((shade += 8) & 0xff);
        video.captureFrame(new rtc.VideoFrame(rgba, 320, 240, rtc.VideoBufferType.RGBA));
    }, 66));
}

// Counts into `got` (identity/kind → entry) what `room` decodes of each track it subscribes to:
// frames, the last picture's width and the loudest audio block in dBFS. `more`: further fields of
// each entry; `onAudio(entry, frame, db)` looks further at each audio block.
function measureSubscribed(room, got, { more = {}, onAudio } = {}) {
    const rtc = require('@livekit/rtc-node');
    room.on(rtc.RoomEvent.TrackSubscribed, (track, pub, participant) => {
        const key = `${participant.identity}/${track.kind === rtc.TrackKind.KIND_VIDEO ? 'video' : 'audio'}`;
        const entry = { count: 0, width: 0, peak: -127, ...more };
        got.set(key, entry);
        void (async () => {
            if (track.kind === rtc.TrackKind.KIND_VIDEO) {
                for await (const ev of new rtc.VideoStream(track)) {
                    entry.count++;
                    entry.width = ev.frame.width;
                }
            } else {
                for await (const frame of new rtc.AudioStream(track, 48000, 1)) {
                    let sum = 0;
                    for (const v of frame.data) sum += v * v;
                    const rms = Math.sqrt(sum / Math.max(1, frame.data.length));
                    entry.count++;
                    const db = rms > 0 ? 20 * Math.log10(rms / 32768) : -127;
                    entry.peak = Math.max(entry.peak, db);
                    if (onAudio) onAudio(entry, frame, db);
                }
            }
        })().catch(() => undefined);
    });
}

// tandro's room client as a process for `client`: tandro-lk-media with `args`, each JSON line it
// prints pushed onto `client.events`; sets `client.proc` and `client.exited`.
function spawnLkMedia(client, args) {
    client.proc = spawn(process.env.TANDRO_LK_MEDIA, args, { stdio: ['pipe', 'pipe', 'pipe'] });
    client.exited = new Promise((r) => client.proc.once('exit', r));
    client.proc.stderr.on('data', (d) => { if (process.env.TANDRO_ROOM_VERBOSE) process.stderr.write(`[cpp] ${d}`); });
    readline.createInterface({ input: client.proc.stdout }).on('line', (line) => client.events.push(JSON.parse(line)));
}

// The process's first publish outcome: `ok`, and `text` when it failed.
function lkMediaPublished(client) {
    return until(() => client.events.find((e) => e.event === 'published' || e.event === 'failed'), 'C++ publish', 30000);
}

// The process leaves its room; killed when it has not gone in five seconds.
async function leaveLkMedia(client) {
    client.proc.stdin.write(`${JSON.stringify({ cmd: 'leave' })}\n`);
    await Promise.race([client.exited, new Promise((r) => setTimeout(r, 5000))]);
    client.proc.kill();
}

module.exports = { startRoom, RoomProcess, writeKeys, tempDir, until, untilStill, quantile, disconnectWithin, publishToneAndPicture,
    measureSubscribed, spawnLkMedia, lkMediaPublished, leaveLkMedia };
