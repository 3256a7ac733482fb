'use strict';
// LiveKit frame encryption between tandro's room client, livekit-client in chromium (its own
// E2EE worker) and @livekit/rtc-node through tandro-room: with one shared key each decodes the
// others' video and hears their audio; with a different key each, none decodes anything.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const rtc = require('@livekit/rtc-node');
const { until } = require('./lib/harness');
const { meetingWithBrowser } = require('./lib/browser');
const { SealedTandro, SealedNode, TONE_LASTS } = require('./lib/sealed-media');
const { sealedFrames } = require('./lib/frame-seal');

// The room client's cryptor states.
const OK = 1;
const DECRYPTION_FAILED = 5;

async function meeting(t, keys) {
    // The server writes every packet its publishers send to the tap, for sealedAtServer.
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tandro-e2ee-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    const tap = path.join(dir, 'media.tap');
    process.env.TANDRO_ROOM_MEDIA_TAP = tap;
    // livekit-client falls back to two peer connections (/rtc) when /rtc/v1 is missing.
    const { server, cpp, node, page } = await meetingWithBrowser(t, ['--no-v1'],
        () => ({ cpp: new SealedTandro(keys.cpp), node: new SealedNode(keys.node) }));
    delete process.env.TANDRO_ROOM_MEDIA_TAP;
    assert.equal(await page.evaluate((u, tk, k) => joinSealed(u, tk, k), server.url, await server.token('web'), keys.web),
        true, 'livekit-client did not switch its E2EE on');
    assert.deepEqual([...await page.evaluate(() => publish())].sort(), ['audio', 'video']);
    await node.join(server.url, await server.token('node'));
    await cpp.join(server.url, await server.token('cpp'));
    const web = async (identity) => {
        const m = (await page.evaluate(() => media())).filter((x) => x.identity === identity);
        return { video: m.find((x) => x.kind === 'video'), audio: m.find((x) => x.kind === 'audio') };
    };
    return { page, cpp, node, web, tap };
}

// At the room server, tandro's every frame, from its first, carries the trailer and opens with
// its own key and with none of the others'.
async function sealedAtServer(t, tap, keys) {
    const others = Object.entries(keys).filter(([who, k]) => who !== 'cpp' && k !== keys.cpp).map(([, k]) => k);
    let got;
    await until(() => {
        got = sealedFrames(tap, 'cpp', keys.cpp, others);
        return got.audio >= 200 && got.video >= 30;
    }, 'tandro\'s frames at the server', 30000, () => JSON.stringify(got));
    assert.deepEqual(got.bad, [], `tandro's frames at the server: ${JSON.stringify(got)}`);
    assert.ok(got.keyFirst, 'the tap missed the start of a video layer');
    t.diagnostic(`tandro's frames at the server: ${JSON.stringify(got)}`);
}

// What counts as decoded media from one sender, per receiver's measures.
const cppGot = (m) => m.video && m.video.count >= 20 && m.audio && m.audio.count >= 100 && m.audio.peak > -50;
// A tone or beep puts most of a block's energy in one frequency; noise spreads it.
const TONAL = 0.3;
const nodeGot = (m) => m.video && m.video.count >= 20 && m.audio && m.audio.count >= 50 && m.audio.peak > -30 &&
    m.audio.tone > TONAL;
const webGot = (m) => m.video && m.video.frames >= 20 && m.audio && (m.audio.level > 0.01 || m.audio.energy > 0.001);

test('with one shared key tandro, livekit-client and rtc-node each decrypt the others', { timeout: 180000 }, async (t) => {
    const key = 'lesson-shared-media-key';
    const keys = { cpp: key, web: key, node: key };
    const { page, cpp, node, web, tap } = await meeting(t, keys);

    for (const from of ['web', 'node']) {
        await until(() => cppGot(cpp.from(from)), `tandro decodes ${from}`, 30000);
        await until(() => cpp.cryptor(from) === OK, `tandro's cryptor for ${from} is ok`, 5000);
    }
    for (const from of ['cpp', 'node']) await until(async () => webGot(await web(from)), `the browser decodes ${from}`, 30000);
    for (const from of ['cpp', 'web']) await until(() => nodeGot(node.from(from)), `rtc-node decodes ${from}`, 30000);
    assert.ok(node.from('cpp').audio.tone440 >= TONE_LASTS, `rtc-node does not hear tandro's 440 Hz tone: ${
        JSON.stringify(node.from('cpp').audio)}`);
    await sealedAtServer(t, tap, keys);

    // Every track is marked encrypted, tandro's as the others see it too.
    const marks = await page.evaluate(() => encryption());
    assert.ok(marks.length >= 4);
    for (const m of marks) assert.equal(m.encrypted, true, `${m.identity}/${m.kind} is not marked encrypted`);
    // Tandro's top layer (a lower one may come first, while the top one is not yet live at the server).
    await until(() => node.from('cpp').video.width === 640, 'rtc-node decodes the top layer of tandro\'s camera', 15000);
    t.diagnostic(`tandro got ${JSON.stringify(cpp.last())}; rtc-node got ${JSON.stringify([...node.got])}`);
});

test('with a different key each, none decodes the others', { timeout: 180000 }, async (t) => {
    const keys = { cpp: 'key-of-tandro', web: 'key-of-the-web', node: 'key-of-node' };
    const { page, cpp, node, web, tap } = await meeting(t, keys);

    // Tandro sees the others' frames arrive and fail.
    for (const from of ['web', 'node'])
        await until(() => cpp.cryptor(from) === DECRYPTION_FAILED, `tandro's cryptor for ${from} fails`, 30000);
    // Media has flowed a while (three seconds of it has reached rtc-node from each, as it got it
    // and every frame of tandro's sealed at the server); nothing of it was decoded anywhere.
    await until(() => ['cpp', 'web'].every((from) => node.from(from).audio?.count >= 300),
        'three seconds of audio at rtc-node from the others', 30000, () => JSON.stringify([...node.got]));
    await sealedAtServer(t, tap, keys);
    for (const from of ['web', 'node']) {
        const m = cpp.from(from);
        assert.ok(!m.video || m.video.count === 0, `tandro decoded ${from}'s video: ${JSON.stringify(m)}`);
        assert.ok(!m.audio || m.audio.count === 0, `tandro decoded ${from}'s audio: ${JSON.stringify(m)}`);
    }
    for (const from of ['cpp', 'node']) {
        const m = await web(from);
        assert.ok(m.video, `the browser has no ${from} video track`);
        assert.equal(m.video.frames, 0, `the browser decoded ${from}'s video`);
        assert.ok(!webGot(m), `the browser heard ${from}: ${JSON.stringify(m)}`);
    }
    for (const from of ['cpp', 'web']) {
        const m = node.from(from);
        assert.ok(m.video, `rtc-node has no ${from} video track`);
        assert.equal(m.video.count, 0, `rtc-node decoded ${from}'s video`);
        // rtc-node is not silent here: what it could not open comes out as noise, at times peaky noise.
        // Tandro's tone has a known frequency, so that is what must be missing.
        if (from === 'cpp') assert.ok(!m.audio || m.audio.tone440 < TONE_LASTS, `rtc-node heard tandro: ${JSON.stringify(m)}`);
    }
    t.diagnostic(`rtc-node got ${JSON.stringify([...node.got])}`);
    const errors = await page.evaluate(() => cryptorErrors.length);
    assert.ok(errors > 0, 'livekit-client reported no decryption error');
});

// rtc-node's native side keeps the process alive until it is let go.
test.after(async () => {
    await rtc.dispose();
});
