'use strict';
// CPU and memory of one participant of a two-party meeting: two `tandro` apps beside two
// livekit-client pages in headless chromium, all four at once through the same tandro-room, with
// the same camera (1280x720 at 30 fps, three simulcast layers) and a microphone. The camera is one
// clip both sides play (a photograph of a person, the view drifting over it with a camera's grain,
// made by make_clip.py), and the pages' encoders are held to the apps' layer targets, so that the
// two encode the same picture at the same bitrates; TANDRO_BENCH_CAMERA=test gives each side its
// own test pattern instead (a ball on black for the apps). Both sides are
// measured over the same windows of time, one after another, once every participant decodes the
// other's picture: CPU as a share of one core, memory as PSS, summed over each side's process
// tree and divided by its two participants; with each window, the frames each side encoded and
// decoded (the apps' own statistics, the pages' getStats()), so that a side dropping frames does
// not pass for a cheaper one. Target: tandro's CPU at or below 0.8x chromium's (1.0x under Xvfb,
// a computer without a GPU) and its memory at or below 1.0x, encoding at least 0.95x the pages'
// pixels and decoding 0.95x their frames. The apps run on the offscreen platform
// unless --xvfb is given. TANDRO_BENCH_ROUNDS and TANDRO_BENCH_WINDOW_MS set the windows.
// Run by bench_meeting_cpu (a wrapper CMake writes), inside a network namespace of its own.
const path = require('path');
const { printLoad } = require(path.join(__dirname, '../machine-load'));
const { tick, tree, ownPid, workFolder, threadTicks, ticks, pssKb, ask, startStack, startApp, makeClip, median,
    kAppLowerLayers }
    = require(path.join(__dirname, 'meeting-bench'));
const tests = process.env.TANDRO_ROOM_TESTS;
const { until } = require(path.join(tests, 'lib/harness'));
const { Browser } = require(path.join(tests, 'lib/browser'));
const { AccessToken } = require('livekit-server-sdk');

const kSettleMs = 5000;
const kWindowMs = Number(process.env.TANDRO_BENCH_WINDOW_MS || 10000);
const kRounds = Number(process.env.TANDRO_BENCH_ROUNDS || 5);
const kTimeoutMs = 120000;
const xvfb = process.argv.includes('--xvfb');
const ownPatterns = process.env.TANDRO_BENCH_CAMERA === 'test';
// The camera's frames are read, processed and handed on on its source's streaming thread, which
// the app names; the microphone's and the senders' appsrc threads are not the camera's.
const kCameraThread = /^camera:src$/;
const work = workFolder('tandro-bench-cpu-');

// Camera frames a side's two participants have encoded (all layers, with their pixels) and
// decoded so far, and the widths each sends at the top and decodes. An app's figures are those
// of its last once-a-second sample, so each app's also keep the sample's time (milliseconds of
// the monotonic clock): a window's rates are over the time between its two samples, which a
// window of the wall clock holds nine to eleven of.
async function appFrames(apps) {
    const out = { sent: 0, pixels: 0, bytes: 0, decoded: 0, width: [], perApp: [] };
    for (const a of apps) {
        const s = await ask(a.probe, { op: 'stats' });
        const one = {
            sent: Number(s.videoSend?.frames || 0),
            bytes: Number(s.videoSend?.bytes || 0),
            pixels: Number(s.videoSend?.pixels || 0),
            decoded: Number(s.videoRecv?.frames || 0),
            sampledMs: Number(s.sampledMs || 0),
        };
        for (const k of ['sent', 'bytes', 'pixels', 'decoded']) out[k] += one[k];
        out.perApp.push(one);
        out.width.push(`${s.videoSend?.width || 0}->${s.videoRecv?.width || 0}`);
    }
    return out;
}

// A side's count per second over a window: the apps' each over its own samples' span, summed;
// the pages' over the wall clock's.
function ratePerSecond(before, after, seconds, field) {
    const apps = after.perApp;
    if (apps && before.perApp && apps.every((a, k) => a.sampledMs > (before.perApp[k]?.sampledMs ?? Infinity)))
        return apps.reduce((sum, a, k) => sum + (a[field] - before.perApp[k][field]) / ((a.sampledMs - before.perApp[k].sampledMs) / 1000), 0);
    return (after[field] - before[field]) / seconds;
}
// The pages' layers change size when chromium adapts them: each layer's frames are kept apart,
// and a window's pixels are its new frames at the size the layer has at its end.
async function pageFrames(pages) {
    const out = { sent: 0, layers: {}, bytes: 0, decoded: 0, width: [], perPage: [] };
    for (const [n, p] of pages.entries()) {
        const s = await p.evaluate(async () => {
            const layers = [];
            let top = 0, decoded = 0, width = 0, bytes = 0;
            const pub = room.localParticipant.getTrackPublication(LK.Track.Source.Camera);
            const report = pub && pub.track ? await pub.track.getRTCStatsReport() : null;
            report?.forEach((r) => {
                if (r.type !== 'outbound-rtp') return;
                layers.push({ id: r.rid || r.ssrc, frames: r.framesEncoded ?? 0,
                    area: (r.frameWidth ?? 0) * (r.frameHeight ?? 0) });
                top = Math.max(top, r.frameWidth ?? 0);
                bytes += r.bytesSent ?? 0;
            });
            for (const t of await media()) {
                if (t.kind !== 'video') continue;
                decoded += t.frames;
                width = Math.max(width, t.width);
            }
            return { layers, top, decoded, width, bytes };
        });
        for (const l of s.layers) {
            out.sent += l.frames;
            out.layers[`${n}:${l.id}`] = l;
        }
        out.decoded += s.decoded;
        out.perPage.push(s.decoded);
        out.bytes += s.bytes;
        out.width.push(`${s.top}->${s.width}`);
    }
    return out;
}
// Pixels encoded between two readings of a side.
function pixelsBetween(before, after) {
    if (after.layers === undefined) return after.pixels - before.pixels;
    let sum = 0;
    for (const [id, l] of Object.entries(after.layers)) sum += (l.frames - (before.layers[id]?.frames ?? 0)) * l.area;
    return sum;
}

// Both sides over the same windows: CPU ticks and frames read at each window's ends, PSS once a
// second inside it.
async function measureTogether(sides) {
    const rounds = [];
    const read = async () => Promise.all(sides.map(async (s) => {
        const at = Date.now();
        const pids = s.roots().flatMap(tree);
        const used = ticks(pids);
        return { ticks: used, threads: threadTicks(pids), frames: await s.frames(), at };
    }));
    let before = await read();
    for (let r = 0; r < kRounds; ++r) {
        const pss = sides.map(() => []);
        const w0 = Date.now();
        while (Date.now() - w0 < kWindowMs) {
            await new Promise((res) => setTimeout(res, 1000));
            sides.forEach((s, i) => pss[i].push(pssKb(s.roots().flatMap(tree))));
        }
        const after = await read();
        rounds.push(sides.map((s, i) => {
            const seconds = (after[i].at - before[i].at) / 1000;
            return {
                cpu: (after[i].ticks - before[i].ticks) / tick / seconds,
                threads: [...after[i].threads].map(([name, t]) => [name, (t - (before[i].threads.get(name) ?? 0)) / tick / seconds])
                    .sort((a, b) => b[1] - a[1]),
                pssMb: pss[i].reduce((a, b) => a + b, 0) / pss[i].length / 1024,
                sentFps: ratePerSecond(before[i].frames, after[i].frames, seconds, 'sent'),
                sentMpx: (after[i].frames.perApp ? ratePerSecond(before[i].frames, after[i].frames, seconds, 'pixels')
                    : pixelsBetween(before[i].frames, after[i].frames) / seconds) / 1e6,
                sentKbps: ratePerSecond(before[i].frames, after[i].frames, seconds, 'bytes') * 8 / 1000,
                decodedFps: ratePerSecond(before[i].frames, after[i].frames, seconds, 'decoded'),
                width: after[i].frames.width,
                perPageFps: (after[i].frames.perPage ?? []).map((d, k) => (d - (before[i].frames.perPage?.[k] ?? 0)) / seconds),
            };
        }));
        before = after;
    }
    return rounds;
}

async function tandroPair(serviceBase, clip) {
    const apps = ['A', 'B'].map((who) => startApp(work, `Guest ${who}`, { serviceBase, clip, xvfb }));
    // Each app's own health line says when it receives the other's picture; its statistics, when
    // it decodes it.
    await until(() => apps.every((a) => /their pictures received 1 of 1/.test(a.logText())), 'both apps to receive a picture', kTimeoutMs);
    await until(async () => {
        for (const a of apps) {
            const s = await ask(a.probe, { op: 'stats' }).catch(() => ({}));
            if (!(Number(s.videoRecv?.frames) > 0)) return false;
        }
        return true;
    }, 'both apps to decode a picture', kTimeoutMs);
    return {
        top: apps[0].top(),
        roots: () => apps.map((a) => a.proc.pid),
        frames: () => appFrames(apps),
        drawing: () => apps.map((a) => a.drawing()),
        close: () => Promise.all(apps.map((a) => a.close())),
    };
}

async function chromiumPair(roomUrl, keys, clip, top) {
    const token = (identity) => {
        const at = new AccessToken(keys.key, keys.secret, { identity, name: identity, ttl: '10m' });
        at.addGrant({ roomJoin: true, room: 'bench-chromium', canPublish: true, canSubscribe: true, canPublishData: true });
        return at.toJwt();
    };
    // Chromium's fake camera runs at 20 fps unless told; the apps' at 30. TANDRO_BENCH_PAGE_FPS=0
    // leaves chromium's own.
    // A clip plays at its own rate (30 fps).
    const browser = await Browser.launch(clip ? { cameraFile: clip }
        : { cameraFps: Number(process.env.TANDRO_BENCH_PAGE_FPS || 30) || undefined });
    const layers = clip && top ? { top, lower: kAppLowerLayers } : undefined;
    const pages = [];
    for (const who of ['a', 'b']) {
        // Both on screen, as two people's browsers are.
        const p = await browser.page({ ownWindow: true });
        await p.evaluate((u, t) => join(u, t), roomUrl, await token(`page-${who}`));
        await p.evaluate((l) => camera(true, l), layers);
        await p.evaluate(() => room.localParticipant.setMicrophoneEnabled(true));
        pages.push(p);
    }
    // media() attaches each remote track to an element, as a page showing the other would.
    await until(async () => {
        for (const p of pages) {
            const tracks = await p.evaluate(() => media());
            if (!tracks.some((t) => t.kind === 'video' && t.frames > 0)) return false;
        }
        return true;
    }, 'both pages to decode a picture', kTimeoutMs);
    const release = ownPid(browser.browser.process().pid);
    return {
        roots: () => [browser.browser.process().pid],
        frames: () => pageFrames(pages),
        close: () => browser.close().finally(release),
    };
}

(async () => {
    printLoad('before the runs');
    const { serviceBase, roomUrl, keys } = await startStack(work);

    let clip = null;
    if (!ownPatterns) {
        clip = makeClip(work, 60);
    }
    // The pages wait for the apps' published targets, so as to encode at the same ones.
    const apps = await tandroPair(serviceBase, clip);
    if (clip && !apps.top) throw new Error('the apps logged no camera targets');
    const sides = [apps, await chromiumPair(roomUrl, keys, clip, apps.top)];
    await new Promise((r) => setTimeout(r, kSettleMs));
    printLoad('as the windows begin');
    let rounds;
    try {
        rounds = await measureTogether(sides);
    } finally {
        await Promise.all(sides.map((s) => s.close()));
    }
    console.log(`two-party meeting, 1280x720 camera in three layers, both sides at once, ${kRounds} windows of ` +
        `${kWindowMs / 1000} s${xvfb ? ', apps under Xvfb' : ', apps offscreen'}; camera: ` +
        (clip ? `the same clip on both sides, the pages held to the apps' targets (top ${apps.top[0] / 1000} kbit/s at ` +
            `${apps.top[1]} fps; ${kAppLowerLayers.map(([w, h, b, f]) => `${w}x${h} ${b / 1000} kbit/s at ${f} fps`).join(', ')})`
            : "each side's own test pattern") +
        '; per participant: CPU in % of a core, PSS in MB, camera frames per second encoded over all layers ' +
        '(their megapixels, the kbit/s sent) and decoded');
    const cell = (m) => `${(m.cpu * 100 / 2).toFixed(0).padStart(4)} %  ${(m.pssMb / 2).toFixed(0).padStart(4)} MB  ` +
        `${(m.sentFps / 2).toFixed(0).padStart(3)} enc (${(m.sentMpx / 2).toFixed(1)} Mpx, ` +
        `${(m.sentKbps / 2).toFixed(0).padStart(4)} kbit/s) ${(m.decodedFps / 2).toFixed(0).padStart(3)} dec`;
    // The apps' camera threads (both apps' together), as a share of the apps' CPU.
    const camera = (m) => m.threads.filter(([name]) => kCameraThread.test(name)).reduce((a, [, c]) => a + c, 0);
    console.log(`${'window'.padEnd(8)}${'tandro'.padEnd(58)}${'livekit-client in chromium'.padEnd(58)}CPU ratio  camera thread`);
    rounds.forEach(([app, web], i) => console.log(`${String(i + 1).padEnd(8)}${cell(app).padEnd(58)}${cell(web).padEnd(58)}` +
        `${(app.cpu / web.cpu).toFixed(2)}x`.padEnd(11) +
        `${(camera(app) * 100 / 2).toFixed(0).padStart(3)} % (${(camera(app) / app.cpu * 100).toFixed(0)} % of tandro's)`));
    console.log(`tandro's busiest threads, last window, % of a core per participant: ` +
        rounds[rounds.length - 1][0].threads.slice(0, 6).map(([n, c]) => `${n} ${(c * 100 / 2).toFixed(0)}`).join(', '));
    const [lastApp, lastWeb] = rounds[rounds.length - 1];
    console.log(`apps drawn by: ${sides[0].drawing().join('; ')}`);
    console.log(`sent->decoded widths: tandro ${lastApp.width.join(', ')}; chromium ${lastWeb.width.join(', ')}`);
    // Each page's own count: a page that stops decoding shows as 0 beside one at the full rate.
    console.log(`frames decoded by each page, per window: ${rounds.map(([, w]) => w.perPageFps.map((f) => f.toFixed(0)).join('+')).join('  ')}`);
    const cpuRatio = median(rounds.map(([a, w]) => a.cpu / w.cpu));
    const memRatio = median(rounds.map(([a, w]) => a.pssMb / w.pssMb));
    // Work done: tandro must not encode fewer pixels nor decode fewer frames than the pages to
    // count as cheaper, and the pages must decode what tandro does: pages that stop decoding are
    // not the same work.
    const sentShare = median(rounds.map(([a, w]) => a.sentMpx / w.sentMpx));
    const decodedShare = median(rounds.map(([a, w]) => a.decodedFps / w.decodedFps));
    const framesKept = sentShare >= 0.95 && decodedShare >= 0.95 && decodedShare <= 1 / 0.95;
    console.log(`${'frames, tandro / chromium'.padEnd(34)} ${sentShare.toFixed(2).padStart(5)}x encoded, ` +
        `${decodedShare.toFixed(2)}x decoded   need >= 0.95x, decoded within 0.95-1.05x   ` +
        `${framesKept ? 'met' : 'MISSED'}`);
    const cpuTarget = xvfb ? 1.0 : 0.8;
    console.log(`${'CPU, tandro / chromium'.padEnd(34)} ${cpuRatio.toFixed(2).padStart(5)}x   target <= ${cpuTarget.toFixed(2)}x   ` +
        `${cpuRatio <= cpuTarget && framesKept ? 'met' : 'MISSED'}   (median of ${kRounds} windows)`);
    // When the pages fall behind (chromium drops frames under load) their CPU bought less: the
    // same ratio per megapixel encoded says by how much.
    const perPixel = median(rounds.map(([a, w]) => (a.cpu / a.sentMpx) / (w.cpu / w.sentMpx)));
    const bits = median(rounds.map(([a, w]) => a.sentKbps / w.sentKbps));
    console.log(`${'bits sent, tandro / chromium'.padEnd(34)} ${bits.toFixed(2).padStart(5)}x   (like for like near 1.00x)`);
    console.log(`${'CPU per megapixel encoded'.padEnd(34)} ${perPixel.toFixed(2).padStart(5)}x   (for reference)`);
    console.log(`${'memory, tandro / chromium'.padEnd(34)} ${memRatio.toFixed(2).padStart(5)}x   target <= 1.00x   ` +
        `${memRatio <= 1 ? 'met' : 'MISSED'}`);
    printLoad('after the runs');
    process.exit(0);
})().catch((e) => {
    process.stderr.write(`${e.stack}\n`);
    process.exit(1);
});
