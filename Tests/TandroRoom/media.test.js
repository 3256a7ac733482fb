'use strict';
// Audio and video between tandro's room client (LiveKitRoom, generated camera and tone) and
// livekit-client in chromium (fake camera and microphone), through tandro-room: each decodes
// the other's video and hears the other's audio above silence.
const { spawn } = require('child_process');
const readline = require('readline');
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { startRoom, until } = require('./lib/harness');
const { Browser } = require('./lib/browser');

class MediaClient {
    constructor(identity) {
        this.identity = identity;
        this.events = [];
    }
    async join(url, token) {
        this.proc = spawn(process.env.TANDRO_LK_MEDIA, [url, token], { stdio: ['pipe', 'pipe', 'pipe'] });
        this.exited = new Promise((r) => this.proc.once('exit', r));
        this.proc.stderr.on('data', (d) => { if (process.env.TANDRO_ROOM_VERBOSE) process.stderr.write(`[cpp] ${d}`); });
        readline.createInterface({ input: this.proc.stdout }).on('line', (line) => this.events.push(JSON.parse(line)));
        const published = await until(() => this.events.find((e) => e.event === 'published' || e.event === 'failed'),
            'C++ publish', 30000);
        assert.equal(published.ok, true, `the C++ client could not publish: ${published.text}`);
    }
    media() {
        const last = this.events.filter((e) => e.event === 'media').pop();
        return last ? last.tracks : [];
    }
    async leave() {
        this.proc.stdin.write(`${JSON.stringify({ cmd: 'leave' })}\n`);
        await Promise.race([this.exited, new Promise((r) => setTimeout(r, 5000))]);
        this.proc.kill();
    }
}

test('tandro and livekit-client exchange audio and video', { timeout: 180000 }, async (t) => {
    // livekit-client falls back to two peer connections (/rtc) when /rtc/v1 is missing.
    const server = await startRoom(['--no-v1']);
    const browser = await Browser.launch();
    const cpp = new MediaClient('cpp');
    t.after(async () => {
        await cpp.leave().catch(() => undefined);
        await browser.close();
        await server.stop();
    });
    const page = await browser.page();
    await page.evaluate((u, tk) => join(u, tk), server.url, await server.token('web'));
    const kinds = await page.evaluate(() => publish());
    assert.deepEqual([...kinds].sort(), ['audio', 'video']);
    await cpp.join(server.url, await server.token('cpp'));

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
    t.diagnostic(`tandro got ${JSON.stringify(fromWeb)}; the browser got ${JSON.stringify(fromCpp)}`);
    // Without a wish the top layer of tandro's simulcast arrives.
    assert.equal(fromCpp.video.width, 640);
});
