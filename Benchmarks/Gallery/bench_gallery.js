'use strict';
// A teacher's computer in a class of 25: one tandro seat receiving 24 cameras, its gallery showing
// 25 tiles, beside a livekit-client page in headless chromium subscribed to the same 24 in a 5x5
// grid (its own camera in the first cell), both publishing the same camera clip at the same layer
// targets (bench_meeting_cpu's). The 24 are light publishers (clip-peer.js) sending the clip
// encoded once per layer at the app's layers (320x180 at 15 fps, 640x360 at 20, 1280x720 at the
// app's top target), in a room for the seat and another for the page. Both sides are measured over
// the same windows: CPU as a share of one core, the frames each receives, the size of each tile's
// received layer; the publishers' and the room server's CPU are printed so that the reader sees
// the machine had room. Then a student's seat in the same class, pinned to two cores with Qt's
// software renderer. Targets: the teacher's CPU at most 0.5x the page's, every tile at 15 fps or
// more, each tile's layer the one its drawn size needs; the student at most 60 % of one core.
// TANDRO_BENCH_ROUNDS and TANDRO_BENCH_WINDOW_MS set the windows. Run by bench_gallery (a wrapper
// CMake writes), inside a network namespace of its own.
const { spawn, execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const { printLoad } = require(path.join(__dirname, '../machine-load'));
const { tick, tree, own, ownPid, workFolder, ticks, threadTicks, ask, startStack, startApp, startDisplay, makeClip,
    median, kAppLowerLayers }
    = require(path.join(__dirname, '../Meeting/meeting-bench'));
const tests = process.env.TANDRO_ROOM_TESTS;
const { until } = require(path.join(tests, 'lib/harness'));
const { Browser } = require(path.join(tests, 'lib/browser'));
const { AccessToken, RoomServiceClient } = require('livekit-server-sdk');

const kOthers = 24;
const kPerProcess = 12;
const kSettleMs = 15000;
const kWindowMs = Number(process.env.TANDRO_BENCH_WINDOW_MS || 10000);
const kRounds = Number(process.env.TANDRO_BENCH_ROUNDS || 3);
const kTimeoutMs = 180000;
const kMinFps = 15;
const kPageRoom = 'bench-gallery-page';
const kStudentCores = '0,1';
// A teacher's computer: a 1920x1080 screen, the meeting window at 1600x900.
const kScreen = [1920, 1080];
const kWindow = [1600, 900];
const work = workFolder('tandro-bench-gallery-');

// Each published camera's forwarded layer to the seat's room, from the room server's own lines.
// The room the first seat joined is the meeting's.
const forwarded = new Map(); // track sid → rid
let seatRoom;
const onRoomLine = (line) => {
    const m = /tandro-room: (TR_\w+): forwarding layer '(\w*)'/.exec(line);
    if (m) forwarded.set(m[1], m[2]);
    const joined = /tandro-room: (\S+): \S+ joined as /.exec(line);
    if (joined && seatRoom === undefined) seatRoom = joined[1];
};

function token(keys, room, identity) {
    const at = new AccessToken(keys.key, keys.secret, { identity, name: identity, ttl: '30m' });
    at.addGrant({ roomJoin: true, room, canPublish: true, canSubscribe: true, canPublishData: true });
    return at.toJwt();
}

// The 24 publishers of one room, kPerProcess to a process.
const publisherErrors = new Set();
async function publishers(roomUrl, keys, room, layers, prefix) {
    const procs = [];
    for (let first = 0; first < kOthers; first += kPerProcess) {
        const proc = own(spawn(process.execPath, [path.join(__dirname, '../Room/light-crowd.js'),
            path.join(__dirname, 'clip-peer.js'), JSON.stringify(layers)],
            { stdio: ['pipe', 'pipe', 'inherit'], detached: true }));
        let joined = 0;
        readline.createInterface({ input: proc.stdout }).on('line', (l) => {
            const e = JSON.parse(l);
            if (e.event === 'joined') joined++;
            // Each kind of error once: 48 publishers repeat one another.
            if (e.event === 'error' && !publisherErrors.has(e.text)) {
                publisherErrors.add(e.text);
                process.stderr.write(`publisher: ${e.text}\n`);
            }
        });
        for (let k = first; k < Math.min(kOthers, first + kPerProcess); k++) {
            const identity = `${prefix}-${String(k + 1).padStart(2, '0')}`;
            proc.stdin.write(`${JSON.stringify({ join: { url: roomUrl, token: await token(keys, room, identity), index: k } })}\n`);
        }
        procs.push({ proc, joined: () => joined, count: Math.min(kPerProcess, kOthers - first) });
    }
    await until(() => procs.every((p) => p.joined() === p.count), `${room}'s publishers to join`, kTimeoutMs);
    return procs;
}

// The page: adaptive stream on, so that livekit-client asks for each camera at its element's
// size, as a gallery in a browser does; the window the size of the seat's.
async function galleryPage(roomUrl, keys, clip, top, size) {
    const browser = await Browser.launch({ cameraFile: clip });
    const release = ownPid(browser.browser.process().pid);
    const page = await browser.page({ ownWindow: true });
    await page.setViewport({ width: size[0], height: size[1] });
    await page.evaluate(async (url, tk) => {
        document.body.style.margin = '0';
        const grid = document.createElement('div');
        grid.style.cssText = 'display:grid;grid-template-columns:repeat(5,1fr);grid-template-rows:repeat(5,1fr);' +
            'width:100vw;height:100vh;gap:2px;background:#111';
        document.body.appendChild(grid);
        window.cell = () => {
            const el = document.createElement('video');
            el.style.cssText = 'width:100%;height:100%;object-fit:cover;min-width:0;min-height:0';
            el.muted = true;
            grid.appendChild(el);
            return el;
        };
        // Each side encodes all its layers whether anyone watches them or not, as the app's client
        // does; with dynacast the page would stop encoding the camera nobody here subscribes to.
        const room = new LK.Room({ adaptiveStream: true, dynacast: false });
        window.room = room;
        room.on(LK.RoomEvent.TrackSubscribed, (track) => {
            if (track.kind === 'video') track.attach(window.cell());
        });
        await room.connect(url, tk, { autoSubscribe: true });
    }, roomUrl, await token(keys, kPageRoom, 'page-teacher'));
    await page.evaluate((l) => camera(true, l), { top, lower: kAppLowerLayers });
    await page.evaluate(() => {
        const pub = room.localParticipant.getTrackPublication(LK.Track.Source.Camera);
        pub.track.attach(window.cell());
    });
    await until(async () => (await tiles(page)).filter((t) => t.frames > 0).length >= kOthers,
        'the page to decode every camera', kTimeoutMs);
    return { browser, page, close: () => browser.close().finally(release) };
}

// Each remote camera the page shows: frames decoded so far, the received size, the drawn size.
function tiles(page) {
    return page.evaluate(async () => {
        const out = [];
        for (const p of room.remoteParticipants.values()) {
            for (const pub of p.trackPublications.values()) {
                const t = pub.track;
                if (!t || pub.kind !== 'video') continue;
                let frames = 0, w = 0, h = 0;
                (await t.getRTCStatsReport())?.forEach((s) => {
                    if (s.type !== 'inbound-rtp') return;
                    frames = Math.max(frames, s.framesDecoded ?? 0);
                    w = Math.max(w, s.frameWidth ?? 0);
                    h = Math.max(h, s.frameHeight ?? 0);
                });
                const el = t.attachedElements[0];
                out.push({ identity: p.identity, frames, w, h,
                    drawn: el ? [Math.round(el.clientWidth * devicePixelRatio), Math.round(el.clientHeight * devicePixelRatio)] : [0, 0] });
            }
        }
        return out.sort((a, b) => a.identity.localeCompare(b.identity));
    });
}

// The seat's own figures: frames decoded over the tracks its statistics follow, how many those
// are, and each camera's layer as the room forwards it with the size the seat asked for.
async function seatFigures(seat) {
    const s = await ask(seat.probe, { op: 'stats' });
    // Every tile's frames put on screen, in the gallery's order; the statistics follow only some.
    const videos = await ask(seat.probe, { op: 'list', name: 'video', props: ['framesDrawn'] });
    return { at: Number(s.sampledMs || 0), frames: Number(s.videoRecv?.frames || 0), tracks: Number(s.videoRecv?.tracks || 0),
        fps: Number(s.videoRecv?.fps ?? -1), drawnAt: Date.now(), drawn: (videos.items ?? []).map((v) => Number(v.framesDrawn)) };
}
// Each tile's frames drawn a second between two readings; none when the gallery changed between.
function drawnFps(a, b) {
    if (a.drawn.length !== b.drawn.length) return [];
    const seconds = (b.drawnAt - a.drawnAt) / 1000;
    return b.drawn.map((n, i) => (n - a.drawn[i]) / seconds);
}
function askedSizes(seat) {
    const asked = new Map();
    for (const [, who, layer, size] of seat.logText().matchAll(/video: layer (\S+) (\S+)(?: (\d+x\d+))?/g))
        asked.set(who, size ? `${layer} ${size}` : layer);
    return asked;
}

// The meeting window at the teacher's size, then gallery view by its shortcut, as a person
// switches to it; the seat's own layout then says 25 tiles.
const kMeetingTitle = 'Tandro Meeting';
async function toGallery(seat) {
    execFileSync(path.join(process.env.TANDRO_BENCH_BIN, 'gallery_keys'), [seat.display, kMeetingTitle, ...kWindow.map(String)],
        { stdio: ['ignore', 'ignore', 'inherit'] });
    const names = async () => new Set(((await ask(seat.probe, { op: 'texts' })).texts ?? [])
        .map((t) => t.text).filter((t) => /^student-\d+$/.test(t))).size;
    await until(async () => (await names()) >= kOthers, `every student's name drawn on ${seat.who}'s gallery`, 30000);
}

function cpuOf(pids) {
    return { at: Date.now(), ticks: ticks(pids.flatMap(tree)) };
}
const share = (a, b) => (b.ticks - a.ticks) / tick / ((b.at - a.at) / 1000);

async function measure(parts) {
    const rounds = [];
    let before = await Promise.all(parts.map((p) => p.read()));
    for (let r = 0; r < kRounds; ++r) {
        await new Promise((res) => setTimeout(res, kWindowMs));
        const after = await Promise.all(parts.map((p) => p.read()));
        rounds.push(parts.map((p, i) => p.between(before[i], after[i])));
        before = after;
    }
    return rounds;
}

const sizeOf = (layers, rid) => {
    const l = layers.find((x) => x.rid === rid);
    return l ? `${l.width}x${l.height}` : `'${rid}'`;
};
const ok = (met) => (met ? 'met' : 'MISSED');

(async () => {
    printLoad('before the runs');
    const { serviceBase, roomUrl, keys, room } = await startStack(work, { roomEnv: { TANDRO_ROOM_DEBUG: '1' }, onRoomLine });
    const clip = makeClip(work, 120);
    const teacher = startApp(work, 'Teacher', { serviceBase, clip, display: await startDisplay(...kScreen) });
    await until(() => teacher.top(), 'the teacher to publish a camera', kTimeoutMs);
    const top = teacher.top();
    // The publishers' layers: the app's own, encoded once each.
    const layers = [...kAppLowerLayers, [1280, 720, ...top]].map(([width, height, bps, fps], k) => {
        const file = path.join(work, `layer-${width}.vp8`);
        execFileSync(path.join(process.env.TANDRO_BENCH_BIN, 'gallery_clip'), [clip, file, String(width), String(height),
            String(fps), String(bps)], { stdio: ['ignore', 'ignore', 'inherit'] });
        return { rid: ['q', 'h', 'f'][k], quality: k, width, height, fps, bps, file };
    });
    const admin = new RoomServiceClient(roomUrl.replace(/^ws/, 'http'), keys.key, keys.secret);
    const crowds = [...await publishers(roomUrl, keys, seatRoom, layers, 'student'),
        ...await publishers(roomUrl, keys, kPageRoom, layers, 'pupil')];
    await until(() => new RegExp(`their pictures received ${kOthers} of ${kOthers}`).test(teacher.logText()),
        'the teacher to receive every picture', kTimeoutMs);
    await toGallery(teacher);
    const windows = await ask(teacher.probe, { op: 'windows' });
    const main = windows.windows?.find((w) => w.title === kMeetingTitle);
    const size = main ? [main.geometry[2], main.geometry[3]] : kWindow;
    const page = await galleryPage(roomUrl, keys, clip, top, size);
    await new Promise((r) => setTimeout(r, kSettleMs));
    // TANDRO_BENCH_GRAB=STEM: pictures of the seat's windows and the page, to look at.
    if (process.env.TANDRO_BENCH_GRAB) {
        await ask(teacher.probe, { op: 'grab', path: `${process.env.TANDRO_BENCH_GRAB}-seat` });
        await page.page.screenshot({ path: `${process.env.TANDRO_BENCH_GRAB}-page.png` });
        console.log(`seat windows: ${JSON.stringify(windows.windows)}`);
    }
    // Camera track sids of the seat's room, by publisher.
    const sidOf = new Map();
    for (const p of await admin.listParticipants(seatRoom))
        for (const t of p.tracks) if (t.type === 1) sidOf.set(p.identity, t.sid);
    printLoad('as the windows begin');

    const crowdPids = () => crowds.map((c) => c.proc.pid);
    const parts = [
        { read: async () => ({ ...cpuOf([teacher.proc.pid]), threads: threadTicks(tree(teacher.proc.pid)),
            seat: await seatFigures(teacher) }),
        between: (a, b) => ({ cpu: share(a, b), fps: (b.seat.frames - a.seat.frames) / ((b.seat.at - a.seat.at) / 1000),
            tileFps: drawnFps(a.seat, b.seat),
            tracks: b.seat.tracks, threads: [...b.threads].map(([name, t]) => [name, (t - (a.threads.get(name) ?? 0)) / tick /
                ((b.at - a.at) / 1000)]).sort((x, y) => y[1] - x[1]) }) },
        { read: async () => ({ ...cpuOf([page.browser.browser.process().pid]), tiles: await tiles(page.page) }),
            between: (a, b) => ({ cpu: share(a, b), tiles: b.tiles.map((t) => {
                const was = a.tiles.find((x) => x.identity === t.identity);
                return { ...t, fps: (t.frames - (was?.frames ?? 0)) / ((b.at - a.at) / 1000) };
            }) }) },
        { read: async () => cpuOf(crowdPids()), between: (a, b) => ({ cpu: share(a, b) }) },
        { read: async () => cpuOf([room.pid]), between: (a, b) => ({ cpu: share(a, b) }) },
    ];
    const rounds = await measure(parts);
    const asked = askedSizes(teacher);
    const drawing = teacher.drawing();
    await teacher.close();
    await page.close();

    // The student: the same class, a seat of its own on two cores.
    const student = startApp(work, 'Student', { serviceBase, clip, wrap: ['taskset', '-c', kStudentCores],
        env: { QT_QUICK_BACKEND: 'software' }, display: await startDisplay(...kScreen) });
    await until(() => new RegExp(`their pictures received ${kOthers} of ${kOthers}`).test(student.logText()),
        'the student to receive every picture', kTimeoutMs);
    await toGallery(student);
    await new Promise((r) => setTimeout(r, kSettleMs));
    printLoad("as the student's windows begin");
    const studentRounds = await measure([{ read: async () => ({ ...cpuOf([student.proc.pid]),
        threads: threadTicks(tree(student.proc.pid)), seat: await seatFigures(student) }), between: parts[0].between },
    parts[2], parts[3]]);
    await student.close();

    console.log(`a gallery of 25: one seat receiving ${kOthers} cameras beside a livekit-client page in chromium ` +
        `with the same ${kOthers} in a 5x5 grid, both at once, ${kRounds} windows of ` +
        `${kWindowMs / 1000} s, the seat's window ${size.join('x')} on Xvfb (${drawing}); every camera the same clip in three layers: ` +
        `${layers.map((l) => `${l.width}x${l.height} ${l.bps / 1000} kbit/s at ${l.fps} fps`).join(', ')}`);
    console.log(`${'window'.padEnd(8)}${'tandro'.padEnd(12)}${'page'.padEnd(12)}${'ratio'.padEnd(8)}` +
        `${'publishers (48)'.padEnd(18)}${'tandro-room'.padEnd(14)}tandro decoded fps per tile (its statistics' tracks)`);
    rounds.forEach(([app, web, crowd, server], i) => console.log(`${String(i + 1).padEnd(8)}` +
        `${`${(app.cpu * 100).toFixed(0)} %`.padEnd(12)}${`${(web.cpu * 100).toFixed(0)} %`.padEnd(12)}` +
        `${`${(app.cpu / web.cpu).toFixed(2)}x`.padEnd(8)}${`${(crowd.cpu * 100).toFixed(0)} %`.padEnd(18)}` +
        `${`${(server.cpu * 100).toFixed(0)} %`.padEnd(14)}${(app.fps / Math.max(1, app.tracks)).toFixed(1)} (${app.tracks} tracks)`));
    // Each tile, last window: the layer the room forwards to the seat and the size the seat asked
    // for; the page's received size, its drawn size and fps.
    const [lastApp, lastWeb] = rounds[rounds.length - 1];
    console.log('tile  tandro: layer received (asked for)            page: received, drawn, fps');
    const pageTiles = lastWeb.tiles;
    let seatLayersRight = true;
    for (let k = 0; k < kOthers; k++) {
        const who = `student-${String(k + 1).padStart(2, '0')}`;
        const rid = forwarded.get(sidOf.get(who));
        const want = asked.get(who) ?? '?';
        // The layer a tile needs: the smallest as large as the size asked for, else the top.
        const m = /(\d+)x(\d+)/.exec(want);
        const need = m ? (layers.find((l) => l.width >= Number(m[1]) && l.height >= Number(m[2])) ?? layers[2]).rid : null;
        if (!need || rid !== need) seatLayersRight = false;
        const t = pageTiles[k];
        console.log(`${String(k + 1).padEnd(6)}${`${rid === undefined ? 'none' : sizeOf(layers, rid)} (${want})`.padEnd(42)}` +
            (t ? `${t.w}x${t.h}, ${t.drawn.join('x')}, ${t.fps.toFixed(1)} fps` : 'none'));
    }
    const ratio = median(rounds.map(([a, w]) => a.cpu / w.cpu));
    const seatFps = median(rounds.map(([a]) => a.fps / Math.max(1, a.tracks)));
    const pageMin = Math.min(...pageTiles.map((t) => t.fps));
    const pageMean = median(rounds.map(([, w]) => w.tiles.reduce((sum, t) => sum + t.fps, 0) / Math.max(1, w.tiles.length)));
    const top6 = (threads) => threads.slice(0, 6).map(([n, c]) => `${n} ${(c * 100).toFixed(0)}`).join(', ');
    console.log(`tandro's busiest threads, last window, % of a core: ${top6(lastApp.threads)}`);
    // A seat that decodes fewer frames than the page does less work: it is not the cheaper one.
    const sameFrames = seatFps >= 0.95 * pageMean;
    console.log(`${'frames per tile, tandro / page'.padEnd(36)}${(seatFps / pageMean).toFixed(2).padStart(6)}x   ` +
        `need >= 0.95x   ${ok(sameFrames)}`);
    console.log(`${'CPU, tandro / page'.padEnd(36)}${ratio.toFixed(2).padStart(6)}x   target <= 0.50x   ` +
        `${ok(ratio <= 0.5 && sameFrames)}   (median of ${kRounds} windows)`);
    console.log(`${'tandro decoded fps per tile'.padEnd(36)}${seatFps.toFixed(1).padStart(6)}    (for reference: mean over ` +
        `the ${lastApp.tracks} of ${kOthers} cameras the app's statistics follow)`);
    // The slowest tile over every window, from the frames each tile put on screen. A window of
    // 10 s holds 150 frames of a 15 fps layer, give or take the one at its edge.
    const tileRates = rounds.map(([a]) => a.tileFps);
    const tilesRead = tileRates.every((r) => r.length > kOthers);
    const seatMin = tilesRead ? Math.min(...tileRates.flat()) : -1;
    console.log(`${'tandro drawn fps, slowest tile'.padEnd(36)}${seatMin.toFixed(1).padStart(6)}    target >= ${kMinFps} on every tile   ` +
        `${ok(tilesRead && seatMin >= kMinFps - 1000 / kWindowMs)}   (${tileRates.map((r) => r.length).join(', ')} tiles ` +
        'read in the windows, its own among them)');
    console.log(`${'page fps, slowest tile'.padEnd(36)}${pageMin.toFixed(1).padStart(6)}    (for reference; ` +
        `${pageTiles.length} tiles)`);
    console.log(`${'tandro layers by drawn size'.padEnd(36)}${seatLayersRight ? 'each tile its size\'s layer' : 'not every tile its size\'s layer'}   ${ok(seatLayersRight)}`);
    const studentCpu = median(studentRounds.map(([s]) => s.cpu));
    const studentFps = median(studentRounds.map(([s]) => s.fps / Math.max(1, s.tracks)));
    console.log(`${'student, 2 cores, software renderer'.padEnd(36)}${(studentCpu * 100).toFixed(0).padStart(5)} %   ` +
        `target <= 60 % of one core   ${ok(studentCpu <= 0.6)}   (${studentFps.toFixed(1)} fps per tile over ` +
        `${studentRounds[studentRounds.length - 1][0].tracks} tracks; publishers ` +
        `${(median(studentRounds.map(([, c]) => c.cpu)) * 100).toFixed(0)} %, tandro-room ` +
        `${(median(studentRounds.map(([, , r]) => r.cpu)) * 100).toFixed(0)} %)`);
    console.log(`student's busiest threads, last window, % of a core: ${top6(studentRounds[studentRounds.length - 1][0].threads)}`);
    printLoad('after the runs');
    process.exit(0);
})().catch((e) => {
    process.stderr.write(`${e.stack}\n`);
    process.exit(1);
});
