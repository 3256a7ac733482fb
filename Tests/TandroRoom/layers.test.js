'use strict';
// The simulcast layer each subscriber is forwarded, driven in-process with scripted publishers:
// three layers send (or pause) frame by frame on a clock the test moves, the publisher answers
// key frame requests with a key frame on that layer, and the subscriber's packets are checked
// for the layer they came from and for one continuous sequence.
const path = require('path');
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { RtpHeader, RtpPacket } = require('werift');
const lk = require('@livekit/protocol');

const roomDir = process.env.TANDRO_ROOM_DIR;
if (!roomDir) throw new Error('TANDRO_ROOM_DIR is not set (run through ctest)');
const { PublishedMedia, Subscription } = require(path.join(roomDir, 'Media.js'));

const kFrameMs = 33;
const kSsrc = { q: 1001, h: 1002, f: 1003 };

// A VP8 payload as a simulcast encoder sends it: a descriptor with S set, partition 0, a 15-bit
// picture id, TL0PICIDX and the temporal layer (0 2 1 2) with KEYIDX, each counted by the
// layer's own encoder; then the frame tag with its key-frame bit, and the layer it came from.
const kTag = 6;
const kLayerAt = 9;
function vp8(x, key) {
    if (key) {
        x.frame = 0;
        x.keyIdx = (x.keyIdx + 1) & 0x1f;
    }
    const tid = [0, 2, 1, 2][x.frame++ % 4];
    x.pid = (x.pid + 1) & 0x7fff;
    if (tid === 0) x.tl0 = (x.tl0 + 1) & 0xff;
    return Buffer.from([0x90, 0xf0, 0x80 | (x.pid >> 8), x.pid & 0xff, x.tl0, (tid << 6) | x.keyIdx,
        key ? 0x00 : 0x01, 0x00, 0x00, ['q', 'h', 'f'].indexOf(x.rid)]);
}

// One publisher of a three-layer camera, one subscriber; `now` is the clock both see.
// `answered`: the subscriber's answer mapping its section is in from the start.
function scene({ answered = true } = {}) {
    const s = { now: 0, sent: [], plis: [] };
    const subjects = {};
    const layer = (rid) => {
        const handlers = [];
        subjects[rid] = { rid, handlers, seq: 100 * kSsrc[rid] % 65536, ts: 7 * kSsrc[rid], needKey: true, on: true,
            pid: 9000 * kSsrc[rid] % 32768, tl0: 77 * kSsrc[rid] % 256, keyIdx: kSsrc[rid] % 32, frame: 0 };
        return { rid, kind: 'video', ssrc: undefined, onReceiveRtp: { subscribe: (fn) => {
            handlers.push(fn);
            return { unSubscribe: () => handlers.splice(handlers.indexOf(fn), 1) };
        } } };
    };
    const info = new lk.TrackInfo({ sid: 'TR_cam', type: lk.TrackType.VIDEO, width: 1280, height: 720, layers: [
        new lk.VideoLayer({ quality: lk.VideoQuality.LOW, width: 320, height: 180 }),
        new lk.VideoLayer({ quality: lk.VideoQuality.MEDIUM, width: 640, height: 360 }),
        new lk.VideoLayer({ quality: lk.VideoQuality.HIGH, width: 1280, height: 720 }),
    ] });
    const publisher = { receiver: { sendRtcpPLI: async (ssrc) => {
        s.plis.push(ssrc);
        for (const [rid, x] of Object.entries(subjects)) if (kSsrc[rid] === ssrc) x.needKey = true;
    } } };
    // Timers on the same clock: due ones run as `run` or `wait` moves it.
    s.timers = [];
    const later = (fn, ms) => {
        const timer = { at: s.now + ms, fn };
        s.timers.push(timer);
        return () => { s.timers = s.timers.filter((x) => x !== timer); };
    };
    const fire = () => {
        for (let due = s.timers.filter((x) => x.at <= s.now); due.length; due = s.timers.filter((x) => x.at <= s.now)) {
            s.timers = s.timers.filter((x) => !due.includes(x));
            for (const x of due) x.fn();
        }
    };
    s.wait = (ms) => { s.now += ms; fire(); };
    s.media = new PublishedMedia(info, publisher, layer('f'), () => s.now, later);
    // What the publisher is told of the qualities its subscribers receive: the enabled ones, each time.
    s.told = [];
    s.media.qualityListener = (qs) => s.told.push(qs.filter((q) => q.enabled).map((q) => lk.VideoQuality[q.quality]).join(' '));
    s.media.addLayer(layer('q'));
    s.media.addLayer(layer('h'));
    const lost = [];
    const subscriber = { sender: { sendRtp: async (p) => { s.sent.push({ at: s.now, seq: p.header.sequenceNumber,
        ts: p.header.timestamp, payload: p.payload }); },
    onPictureLossIndication: { subscribe: (fn) => {
        lost.push(fn);
        return { unSubscribe: () => lost.splice(lost.indexOf(fn), 1) };
    } } }, setDirection: () => undefined };
    // The subscriber's own key frame request (a PLI on its connection).
    s.pictureLost = () => { for (const fn of [...lost]) fn(); };
    s.sub = new Subscription(s.media, subscriber);
    if (answered) s.sub.negotiated();
    // Another subscriber of the same track.
    s.subscribe = () => {
        const sub = new Subscription(s.media, { sender: { sendRtp: async () => undefined,
            onPictureLossIndication: { subscribe: () => ({ unSubscribe: () => undefined }) } }, setDirection: () => undefined });
        sub.negotiated();
        return sub;
    };
    // Which layer a forwarded packet came from: its payload is tagged below.
    s.ridOf = (p) => ['q', 'h', 'f'][p.payload[kLayerAt]];
    s.set = (rids) => { for (const [rid, x] of Object.entries(subjects)) x.on = rids.includes(rid); };
    // Runs `ms` of frames: every sending layer sends one packet per frame.
    s.run = (ms) => {
        for (const end = s.now + ms; s.now < end;) {
            s.wait(kFrameMs);
            for (const rid of ['q', 'h', 'f']) {
                const x = subjects[rid];
                if (!x.on) continue;
                const payload = vp8(x, x.needKey);
                x.needKey = false;
                x.seq = (x.seq + 1) & 0xffff;
                x.ts = (x.ts + 3000) >>> 0;
                const rtp = new RtpPacket(new RtpHeader({ ssrc: kSsrc[rid], sequenceNumber: x.seq, timestamp: x.ts,
                    payloadType: 96, marker: true }), payload);
                for (const fn of [...x.handlers]) fn(rtp, {});
            }
        }
    };
    // The layer forwarded over the last `ms`, or null when nothing came.
    s.forwarded = (ms = 300) => {
        const recent = s.sent.filter((p) => p.at > s.now - ms);
        const rids = [...new Set(recent.map(s.ridOf))];
        assert.ok(rids.length <= 1, `one layer at a time, got ${rids}`);
        return rids[0] ?? null;
    };
    s.close = () => { s.sub.close(); s.media.close(); };
    return s;
}

// What the subscriber saw must read as one stream: consecutive sequence numbers, rising
// timestamps, and after every change of layer a key frame first.
function assertContinuous(s) {
    for (let i = 1; i < s.sent.length; i++) {
        const a = s.sent[i - 1];
        const b = s.sent[i];
        assert.equal(b.seq, (a.seq + 1) & 0xffff, `sequence gap at packet ${i}`);
        const step = (b.ts - a.ts) >>> 0;
        assert.ok(step > 0 && step < 0x80000000, `timestamp went back at packet ${i}`);
        if (s.ridOf(a) !== s.ridOf(b)) assert.equal(b.payload[kTag] & 1, 0, `switch to ${s.ridOf(b)} on a delta frame`);
        // The picture ids, base-layer indexes and key indexes go on as one encoder's would.
        const pid = (p) => ((p.payload[2] & 0x7f) << 8) | p.payload[3];
        assert.equal(pid(b), (pid(a) + 1) & 0x7fff, `picture id ${pid(a)} then ${pid(b)} at packet ${i}`);
        const base = (b.payload[5] >> 6) === 0;
        assert.equal(b.payload[4], base ? (a.payload[4] + 1) & 0xff : a.payload[4], `TL0PICIDX at packet ${i}`);
        const key = (b.payload[kTag] & 1) === 0;
        assert.equal(b.payload[5] & 0x1f, key ? ((a.payload[5] & 0x1f) + 1) & 0x1f : a.payload[5] & 0x1f, `KEYIDX at packet ${i}`);
    }
}

// steps: [layers sending, ms to run, forwarded layer expected after it]; `wish` as a track setting.
const cases = [
    { name: 'all layers live: the top one', steps: [[['q', 'h', 'f'], 600, 'f']] },
    { name: 'the top layer held back at the start: the best live one, then the top once it starts',
        steps: [[['q', 'h'], 1000, 'h'], [['q', 'h', 'f'], 600, 'f']] },
    { name: 'the top layer pauses: down to the next live one within a short time, and back up',
        steps: [[['q', 'h', 'f'], 600, 'f'], [['q', 'h'], 700, 'h'], [['q'], 700, 'q'], [['q', 'h', 'f'], 600, 'f']] },
    { name: 'a wish for the low layer is kept while bigger ones are live', wish: { width: 320, height: 180 },
        steps: [[['q', 'h', 'f'], 600, 'q']] },
    { name: 'a wish by quality caps the layer', wish: { quality: lk.VideoQuality.MEDIUM },
        steps: [[['q', 'h', 'f'], 600, 'h'], [['q', 'f'], 700, 'q']] },
    { name: 'the wished layer paused: a bigger live one beats no picture', wish: { quality: lk.VideoQuality.LOW },
        steps: [[['q', 'h', 'f'], 600, 'q'], [['h', 'f'], 700, 'h']] },
    { name: 'every layer paused: nothing, then the picture again when one returns',
        steps: [[['q', 'h', 'f'], 600, 'f'], [[], 700, null], [['q'], 700, 'q']] },
];

test('the forwarded layer follows what is live and what the subscriber asked', async (t) => {
    for (const c of cases) {
        await t.test(c.name, () => {
            const s = scene();
            try {
                if (c.wish) s.sub.want(s.media.ridFor(c.wish.width ?? 0, c.wish.height ?? 0, c.wish.quality));
                for (const [rids, ms, want] of c.steps) {
                    s.set(rids);
                    s.run(ms);
                    assert.equal(s.forwarded(), want, `after ${ms} ms of ${rids.join('') || 'nothing'}`);
                }
                assertContinuous(s);
            } finally {
                s.close();
            }
        });
    }
});

test('a paused top layer is left within half a second and asked for no more key frames than needed', (t) => {
    const s = scene();
    try {
        s.run(600);
        assert.equal(s.forwarded(), 'f');
        s.set(['q', 'h']);
        const pausedAt = s.now;
        s.run(1500);
        const first = s.sent.find((p) => p.at > pausedAt);
        assert.ok(first, 'frames keep coming');
        const gap = first.at - pausedAt;
        t.diagnostic(`picture resumed ${gap} ms after the top layer paused`);
        assert.ok(gap <= 700, `picture resumed after ${gap} ms`);
        // One switch needs one key frame; retries are spaced, not one per packet.
        const plis = s.plis.filter((x) => x === kSsrc.h).length;
        assert.ok(plis >= 1 && plis <= 3, `${plis} key frame requests for the middle layer`);
        assertContinuous(s);
    } finally {
        s.close();
    }
});

test('a subscription forwards nothing until the answer that maps its section, then starts on a key frame', () => {
    const s = scene({ answered: false });
    try {
        s.run(1000);
        assert.equal(s.sent.length, 0, `${s.sent.length} packets went out before the answer`);
        const answeredAt = s.now;
        s.sub.negotiated();
        s.run(600);
        assert.equal(s.forwarded(), 'f');
        assert.ok(s.sent.every((p) => p.at > answeredAt));
        assert.equal(s.sent[0].payload[kTag] & 1, 0, 'the first packet is not a key frame');
        assertContinuous(s);
    } finally {
        s.close();
    }
});

test('a disabled subscription forwards nothing and resumes on a key frame', () => {
    const s = scene();
    try {
        s.run(600);
        s.sub.setEnabled(false);
        s.run(600);
        assert.equal(s.forwarded(), null);
        s.sub.setEnabled(true);
        s.run(300);
        assert.equal(s.forwarded(), 'f');
        const resumed = s.sent.find((p) => p.at > s.now - 300);
        assert.equal(resumed.payload[kTag] & 1, 0, 'resumes on a key frame');
        assertContinuous(s);
    } finally {
        s.close();
    }
});

test('a subscriber\'s key frame request reaches the publisher on the layer it is forwarded', () => {
    const s = scene();
    try {
        s.sub.want(s.media.ridFor(640, 360));
        s.run(600);
        assert.equal(s.forwarded(), 'h');
        s.now += 1000;
        const before = s.plis.length;
        s.pictureLost();
        assert.deepEqual(s.plis.slice(before), [kSsrc.h]);
        s.run(100);
        const last = s.sent[s.sent.length - 1];
        assert.equal(s.ridOf(last), 'h');
        assert.ok(s.sent.filter((p) => p.at > s.now - 100).some((p) => (p.payload[kTag] & 1) === 0), 'a key frame follows');
    } finally {
        s.close();
    }
});

test('a stall of this process is no pause: the layer stays and no key frame is asked for', () => {
    const s = scene();
    try {
        s.run(600);
        assert.equal(s.forwarded(), 'f');
        const before = s.plis.length;
        // Nothing handled for 800 ms, then the layers' packets that waited come in together.
        s.now += 800;
        s.run(100);
        assert.equal(s.forwarded(), 'f');
        assert.deepEqual(s.plis.slice(before), []);
    } finally {
        s.close();
    }
});

// The layers the publisher is told its subscribers receive. steps: [action, arg] with actions
// want (a quality, or null for no wish), enable, second (another subscriber wanting a quality),
// close (the first subscriber goes), wait (ms), told (every update so far: enabled qualities).
const kAll = 'LOW MEDIUM HIGH';
const qualityCases = [
    { name: 'no wish takes the top layer: every layer stays, nothing to tell',
        steps: [['wait', 5000], ['told', []]] },
    { name: 'a wish for the low layer releases those above it once the release time passed',
        steps: [['want', lk.VideoQuality.LOW], ['wait', 2000], ['told', []], ['wait', 1100], ['told', ['LOW']]] },
    { name: 'a wish for the middle layer keeps the one below it for switching down',
        steps: [['want', lk.VideoQuality.MEDIUM], ['wait', 3100], ['told', ['LOW MEDIUM']]] },
    { name: 'a wish taken back within the release time tells nothing',
        steps: [['want', lk.VideoQuality.LOW], ['wait', 1000], ['want', null], ['wait', 5000], ['told', []]] },
    { name: 'a disabled subscription releases every layer; enabled again, they are asked for at once',
        steps: [['enable', false], ['wait', 3100], ['told', ['']], ['enable', true], ['told', ['', kAll]]] },
    { name: 'a second subscriber asking for more brings the layers back at once',
        steps: [['want', lk.VideoQuality.LOW], ['wait', 3100], ['second', lk.VideoQuality.HIGH], ['told', ['LOW', kAll]]] },
    { name: 'the last subscriber leaving releases every layer',
        steps: [['close'], ['wait', 3100], ['told', ['']]] },
];

test('the publisher hears which layers its subscribers receive', async (t) => {
    for (const c of qualityCases) {
        await t.test(c.name, () => {
            const s = scene();
            const rid = (q) => (q === null ? null : s.media.ridFor(0, 0, q));
            try {
                s.run(300);
                for (const [action, arg] of c.steps) {
                    if (action === 'want') s.sub.want(rid(arg));
                    else if (action === 'enable') s.sub.setEnabled(arg);
                    else if (action === 'second') s.subscribe().want(rid(arg));
                    else if (action === 'close') s.sub.close();
                    else if (action === 'wait') s.wait(arg);
                    else if (action === 'told') assert.deepEqual(s.told, arg, `told after ${s.now} ms`);
                }
            } finally {
                s.close();
            }
        });
    }
});
