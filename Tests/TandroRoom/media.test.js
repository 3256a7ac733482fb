'use strict';
// Audio and video in one room between tandro's room client (LiveKitRoom, generated camera and
// tone), livekit-client in chromium (fake camera and microphone) and @livekit/rtc-node (a
// generated picture and tone), through tandro-room: tandro decodes the others' video and hears
// their audio above silence, and they decode and hear tandro's.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const rtc = require('@livekit/rtc-node');
const { until, disconnectWithin, publishToneAndPicture, measureSubscribed, spawnLkMedia, lkMediaPublished,
    leaveLkMedia } = require('./lib/harness');
const { meetingWithBrowser } = require('./lib/browser');

class MediaClient {
    // `single`: ask for one peer connection (the app asks for two).
    constructor(identity, { single = false } = {}) {
        this.identity = identity;
        this.single = single;
        this.events = [];
    }
    async join(url, token) {
        const args = this.single ? [url, token, '--single'] : [url, token];
        spawnLkMedia(this, args);
        const published = await lkMediaPublished(this);
        assert.equal(published.ok, true, `the C++ client could not publish: ${published.text}`);
    }
    media() {
        const last = this.events.filter((e) => e.event === 'media').pop();
        return last ? last.tracks : [];
    }
    leave() {
        return leaveLkMedia(this);
    }
}

// rtc-node publishing a 320x240 picture at 15 fps and a 440 Hz tone, and measuring what it gets.
class NodeMedia {
    constructor() {
        this.room = new rtc.Room();
        this.got = new Map(); // identity/kind → { count, width, peak }
        this.timers = [];
        measureSubscribed(this.room, this.got);
    }
    async join(url, token) {
        await this.room.connect(url, token, { autoSubscribe: true });
        await publishToneAndPicture(this.room, this.timers);
    }
    async leave() {
        for (const t of this.timers) clearInterval(t);
        await disconnectWithin(this.room);
    }
}

// With v1 switched off all three fall back to two peer connections (/rtc); with it on, each
// sends and receives on its one connection.
async function exchange(t, args) {
    const v1 = !args.includes('--no-v1');
    // tandro asks for the one connection where the server offers it, as the others take it.
    const { server, browser, cpp, node, page } = await meetingWithBrowser(t, args,
        () => ({ cpp: new MediaClient('cpp', { single: v1 }), node: new NodeMedia() }));
    await page.evaluate((u, tk) => join(u, tk), server.url, await server.token('web'));
    const kinds = await page.evaluate(() => publish());
    assert.deepEqual([...kinds].sort(), ['audio', 'video']);
    await node.join(server.url, await server.token('node'));
    await cpp.join(server.url, await server.token('cpp'));
    // Each client took the path the server offers.
    for (const who of ['web', 'node', 'cpp'])
        assert.equal(new RegExp(`${who} joined as PA_\\w+ \\(v1\\)`).test(server.log), v1, `${who} joined on ${v1 ? '/rtc' : '/rtc/v1'}`);

    // tandro decodes the browser's camera and hears its microphone (chromium's fake one beeps).
    const fromWeb = await until(() => {
        const m = cpp.media().filter((x) => x.identity === 'web');
        const video = m.find((x) => x.kind === 'video');
        const audio = m.find((x) => x.kind === 'audio');
        return video && video.count >= 20 && audio && audio.count >= 100 && audio.peak > -50 ? { video, audio } : null;
    }, 'tandro receives the browser\'s media', 30000);
    assert.ok(fromWeb.video.width > 0);

    // The browser decodes tandro's camera and hears its tone.
    const fromCpp = await until(async () => {
        const m = (await page.evaluate(() => media())).filter((x) => x.identity === 'cpp');
        const video = m.find((x) => x.kind === 'video');
        const audio = m.find((x) => x.kind === 'audio');
        return video && video.frames >= 20 && audio && (audio.level > 0.01 || audio.energy > 0.001) ? { video, audio } : null;
    }, 'the browser receives tandro\'s media', 30000);
    // A browser that comes late finds the tracks already there (on /rtc/v1 they fill the receive
    // sections its join offer brings).
    const late = await browser.page();
    await late.evaluate((u, tk) => join(u, tk), server.url, await server.token('late'));
    await until(async () => {
        const m = (await late.evaluate(() => media())).filter((x) => x.identity === 'cpp');
        const video = m.find((x) => x.kind === 'video');
        const audio = m.find((x) => x.kind === 'audio');
        return video && video.frames >= 10 && audio && (audio.level > 0.01 || audio.energy > 0.001);
    }, 'a late browser receives tandro\'s media', 30000);
    // rtc-node and tandro, both ways.
    const fromNode = await until(() => {
        const m = cpp.media().filter((x) => x.identity === 'node');
        const video = m.find((x) => x.kind === 'video');
        const audio = m.find((x) => x.kind === 'audio');
        return video && video.count >= 20 && audio && audio.count >= 100 && audio.peak > -30 ? { video, audio } : null;
    }, 'tandro receives rtc-node\'s media', 30000);
    assert.equal(fromNode.video.width, 320);
    const nodeGot = await until(() => {
        const video = node.got.get('cpp/video');
        const audio = node.got.get('cpp/audio');
        return video && video.count >= 20 && audio && audio.count >= 50 && audio.peak > -30 ? { video, audio } : null;
    }, 'rtc-node receives tandro\'s media', 30000,
    () => `${JSON.stringify(Object.fromEntries(node.got))}; server log tail: ${server.log.slice(-3000)}`);
    assert.equal(nodeGot.video.width, 640);
    t.diagnostic(`tandro got from rtc-node ${JSON.stringify(fromNode)}; rtc-node got ${JSON.stringify(nodeGot)}`);

    t.diagnostic(`tandro got ${JSON.stringify(fromWeb)}; the browser got ${JSON.stringify(fromCpp)}`);
    // Without a wish the top layer of tandro's simulcast arrives (a lower one may come first, while
    // the top one is not yet live at the server).
    await until(async () => (await page.evaluate(() => media())).some((x) => x.identity === 'cpp' && x.kind === 'video'
        && x.width === 640), 'the browser receives the top layer of tandro\'s camera', 15000);
}

test('tandro, livekit-client and rtc-node exchange audio and video on /rtc', { timeout: 180000 }, (t) => exchange(t, ['--no-v1']));
test('tandro, livekit-client and rtc-node exchange audio and video on /rtc/v1', { timeout: 180000 }, (t) => exchange(t, []));

// rtc-node's native side keeps the process alive until it is let go.
test.after(async () => {
    await rtc.dispose();
});
