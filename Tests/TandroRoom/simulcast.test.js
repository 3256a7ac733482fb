'use strict';
// A browser's simulcast camera (livekit-client in chromium, 720p in three layers) through
// tandro-room to rtc-node, tandro's room client and another page: the picture comes soon after
// the camera is turned on, keeps coming when the browser switches its top layers off, and a
// subscriber that asks for the low layer gets the low layer's size.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const rtc = require('@livekit/rtc-node');
const { startRoom, until, disconnectWithin, spawnLkMedia, lkMediaPublished } = require('./lib/harness');
const { Browser } = require('./lib/browser');

// Generous against load; the figure itself is printed. The top layer alone took about 5 s.
const kFirstFrameBoundMs = 3000;

// rtc-node subscribing only: when its first frame of each camera came, how many, at what width.
class NodeWatcher {
    constructor() {
        this.room = new rtc.Room();
        this.got = new Map(); // identity → { first, count, width }
        this.room.on(rtc.RoomEvent.TrackSubscribed, (track, pub, participant) => {
            if (track.kind !== rtc.TrackKind.KIND_VIDEO) return;
            const entry = { first: 0, count: 0, width: 0 };
            this.got.set(participant.identity, entry);
            void (async () => {
                for await (const ev of new rtc.VideoStream(track)) {
                    if (!entry.count) entry.first = Date.now();
                    entry.count++;
                    entry.width = ev.frame.width;
                }
            })().catch(() => undefined);
        });
    }
    join(url, token) {
        return this.room.connect(url, token, { autoSubscribe: true });
    }
    leave() {
        return disconnectWithin(this.room);
    }
}

// tandro's room client as a process (its generated camera and tone are published too).
class MediaClient {
    constructor() {
        this.events = [];
    }
    async join(url, token) {
        spawnLkMedia(this, [url, token]);
        const published = await lkMediaPublished(this);
        assert.equal(published.ok, true, `the C++ client could not publish: ${published.text}`);
    }
    video(identity) {
        const last = this.events.filter((e) => e.event === 'media').pop();
        return last ? last.tracks.find((x) => x.identity === identity && x.kind === 'video') : undefined;
    }
    command(cmd) {
        this.proc.stdin.write(`${JSON.stringify(cmd)}\n`);
    }
    async leave() {
        this.command({ cmd: 'leave' });
        await Promise.race([this.exited, new Promise((r) => setTimeout(r, 5000))]);
        this.proc.kill();
    }
}

async function roomWith(t) {
    const server = await startRoom();
    const browser = await Browser.launch();
    const closers = [];
    t.after(async () => {
        for (const c of closers.reverse()) await c().catch(() => undefined);
        await browser.close();
        await server.stop();
    });
    const page = await browser.page();
    await page.evaluate((u, tk) => join(u, tk), server.url, await server.token('web'));
    return { server, browser, page, closers };
}

test('a simulcast camera reaches rtc-node soon after it is turned on', { timeout: 120000 }, async (t) => {
    const { server, page, closers } = await roomWith(t);
    const node = new NodeWatcher();
    closers.push(() => node.leave());
    await node.join(server.url, await server.token('node'));
    await until(async () => (await page.evaluate(() => others())).includes('node'), 'the browser sees rtc-node');
    const t0 = Date.now();
    await page.evaluate(() => camera(true));
    const got = await until(() => node.got.get('web')?.count ? node.got.get('web') : null, 'rtc-node\'s first frame', 20000);
    const ms = got.first - t0;
    t.diagnostic(`camera on to rtc-node's first frame: ${ms} ms at ${got.width} px (bound ${kFirstFrameBoundMs} ms)`);
    assert.ok(ms < kFirstFrameBoundMs, `first frame after ${ms} ms`);
});

test('the browser switching its top layers off leaves the picture going at a lower layer', { timeout: 120000 }, async (t) => {
    const { server, page, closers } = await roomWith(t);
    const node = new NodeWatcher();
    closers.push(() => node.leave());
    await node.join(server.url, await server.token('node'));
    await page.evaluate(() => camera(true));
    // Whatever the browser sends as its best layer now (its top one once its estimate allows).
    const before = await until(() => (node.got.get('web')?.width ?? 0) >= 640 ? { ...node.got.get('web') } : null,
        'rtc-node receives the middle or top layer', 30000);
    const off = before.width >= 1280 ? ['f'] : ['h', 'f'];
    for (const rid of off) await page.evaluate((r) => setLayer(r, false), rid);
    const pausedAt = Date.now();
    const counted = node.got.get('web').count;
    const after = await until(() => {
        const g = node.got.get('web');
        return g.count >= counted + 30 && g.width < before.width ? { ...g } : null;
    }, 'rtc-node keeps receiving frames at a lower layer', 15000);
    t.diagnostic(`layers ${off} off at ${before.width} px: ${after.count - counted} frames since, now ${after.width} px,`
        + ` ${Date.now() - pausedAt} ms`);
});

test('a subscriber asking for the low layer gets the low layer\'s size', { timeout: 150000 }, async (t) => {
    const { server, browser, page, closers } = await roomWith(t);
    await page.evaluate(() => camera(true));
    const viewer = await browser.page();
    await viewer.evaluate((u, tk) => join(u, tk), server.url, await server.token('viewer'));
    const cpp = new MediaClient();
    closers.push(() => cpp.leave());
    await cpp.join(server.url, await server.token('cpp'));
    // The livekit-client way (a quality) and tandro's (the tile's size, quality left at high).
    const viewed = async () => (await viewer.evaluate(() => media())).find((x) => x.identity === 'web' && x.kind === 'video') ?? {};
    const subscribers = [
        { name: 'livekit-client asking for LOW', ask: () => viewer.evaluate(() => askQuality('web', 0)),
            width: async () => (await viewed()).width ?? 0, frames: async () => (await viewed()).frames ?? 0 },
        { name: 'tandro asking for 320x180', ask: () => { cpp.command({ cmd: 'layer', identity: 'web', width: 320, height: 180 }); return true; },
            width: async () => cpp.video('web')?.width ?? 0, frames: async () => cpp.video('web')?.count ?? 0 },
    ];
    for (const s of subscribers) {
        await until(async () => (await s.width()) >= 640, `${s.name}: a bigger layer first`, 30000);
        assert.ok(await until(() => s.ask(), `${s.name}: the camera is there to ask`), s.name);
    }
    for (const s of subscribers) {
        const width = await until(async () => ((await s.width()) === 320 ? 320 : null), `${s.name}: the low layer`, 15000)
            .catch(async () => s.width());
        assert.equal(width, 320, s.name);
    }
    // The low layer switched off at the browser: a bigger one beats no picture, and its pictures
    // are shown, not taken for ones whose references never came (the layers' encoders number
    // their pictures apart).
    await page.evaluate(() => setLayer('q', false));
    const from = await Promise.all(subscribers.map((s) => s.frames()));
    for (const [i, s] of subscribers.entries())
        await until(async () => (await s.frames()) >= from[i] + 30 && (await s.width()) > 320,
            `${s.name}: frames go on at a bigger layer once the low one stops`, 15000);
});

// rtc-node's native side keeps the process alive until it is let go.
test.after(async () => {
    await rtc.dispose();
});
