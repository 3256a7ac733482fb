'use strict';
// Meeting across networks, in namespaces of the test's own: tandro-room in one with an address of
// its own, joined by a veth to the test's namespace, where the clients are; or the clients in a
// third namespace behind a NAT (the test's namespace masquerades it) whose direct UDP to the
// server is dropped, so that only coturn beside the server gets their media through.
// Without the loopback setting the clients gather on their interfaces and use the ICE servers of
// the join response.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { startRoom, tempDir, until } = require('./lib/harness');
const { Browser } = require('./lib/browser');
const { MediaClient } = require('./lib/media-client');
const { execFileSync, spawnSync } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { SignalClient } = require('./lib/signal');
const { Namespace } = require('./lib/netns');
const { TurnServer } = require('./lib/turn');

const kServer = '10.77.0.1';
const kClient = '10.77.0.2';
const kNatRouter = '10.88.0.1';
const kNatted = '10.88.0.2';

async function serverNamespace(t) {
    const ns = await Namespace.create('server');
    t.after(() => ns.close());
    ns.linkToOuter('tdxlan0', `${kClient}/24`, 'tdxlan1', `${kServer}/24`);
    return ns;
}

// Counters that keep rising: media flows now, not only at some point before.
async function flowing(read, what, stillMs = 15000) {
    const base = await until(read, what, 30000);
    const more = { video: 10, audio: 20 };
    return until(async () => {
        const now = await read();
        return now && Object.keys(base).every((k) => now[k] > base[k] + more[k]) ? now : null;
    }, `${what}, still`, stillMs);
}

// tandro (in `cppNs`, or the test's namespace) and livekit-client (in the test's namespace) join
// `server` and get each other's audio and video; returns what arrived and how long it took.
async function meet(t, server, browser, cppNs) {
    const cpp = new MediaClient('cpp', { ns: cppNs, loopback: false });
    t.after(() => cpp.leave().catch(() => undefined));
    const page = await browser.page();
    const web = await page.evaluate((u, tk) => join(u, tk), server.url, await server.token('web'));
    assert.deepEqual([...await page.evaluate(() => publish())].sort(), ['audio', 'video']);
    const t0 = Date.now();
    await cpp.join(server.url, await server.token('cpp'));
    const publishMs = Date.now() - t0;
    const fromWeb = await flowing(() => {
        const { video, audio } = cpp.from('web');
        return video && video.count >= 10 && audio && audio.count >= 50 && audio.peak > -50
            ? { video: video.count, audio: audio.count } : null;
    }, 'tandro receives the browser\'s media');
    const fromCpp = await flowing(async () => {
        const m = (await page.evaluate(() => media())).filter((x) => x.identity === 'cpp');
        const video = m.find((x) => x.kind === 'video');
        const audio = m.find((x) => x.kind === 'audio');
        return video && video.frames >= 10 && audio && (audio.level > 0.01 || audio.energy > 0.001)
            ? { video: video.frames, audio: Math.round(audio.energy * 1e6) } : null;
    }, 'the browser receives tandro\'s media');
    return { cpp, page, web, publishMs, fromWeb, fromCpp, mediaMs: Date.now() - t0 };
}

test('tandro and livekit-client meet across two namespaces', { timeout: 150000 }, async (t) => {
    const ns = await serverNamespace(t);
    const server = await startRoom(['--host', kServer, '--advertise', kServer, '--udp-ports', '40000-40100'], ns);
    t.after(() => server.stop());
    const browser = await Browser.launch();
    t.after(() => browser.close());
    assert.match(server.url, /^ws:\/\/10\.77\.0\.1:/);
    const m = await meet(t, server, browser);
    t.diagnostic(`livekit-client joined in ${Math.round(m.web.ms)} ms, tandro published in ${m.publishMs} ms; ` +
        `tandro got ${JSON.stringify(m.fromWeb)}, the browser got ${JSON.stringify(m.fromCpp)}`);
});

// The client's network behind a NAT: the test's namespace routes it and masquerades it; with
// `block`, its firewall drops what that names besides every direct UDP packet to the server's media.
async function natNamespace(t, block) {
    const nat = await Namespace.create('nat');
    t.after(() => nat.close());
    nat.linkToOuter('tdxnat0', `${kNatRouter}/24`, 'tdxnat1', `${kNatted}/24`);
    nat.run('ip', 'route', 'add', 'default', 'via', kNatRouter);
    execFileSync('sh', ['-c', 'echo 1 > /proc/sys/net/ipv4/ip_forward']);
    const rules = `table ip tdxnat {
  chain post { type nat hook postrouting priority srcnat; policy accept; ip saddr 10.88.0.0/24 masquerade; }
  chain forward {
    type filter hook forward priority filter; policy accept;
${block ? `    ip saddr 10.88.0.0/24 ip daddr ${kServer} udp dport != 3478 drop
    ip saddr 10.88.0.0/24 ${block} drop` : ''}
  }
}
`;
    execFileSync('nft', ['-f', '-'], { input: rules });
    t.after(() => execFileSync('nft', ['delete', 'table', 'ip', 'tdxnat']));
    return nat;
}

for (const c of [
    { name: 'behind a NAT without direct UDP, tandro and livekit-client meet through TURN over UDP',
        transport: 'UDP', block: 'tcp dport 3478' },
    { name: 'behind a NAT without direct UDP, tandro and livekit-client meet through TURN over TCP',
        transport: 'TCP', block: 'meta l4proto udp' },
    // Nothing blocked: only the server's relay-only policy keeps tandro off the direct path.
    { name: 'when the room asks for relay only, tandro offers only TURN candidates',
        transport: 'UDP', block: null, relayOnly: true },
]) {
    test(c.name, { timeout: 150000 }, async (t) => {
            const ns = await serverNamespace(t);
            const turn = await TurnServer.start(ns, kServer);
            t.after(() => turn.stop());
            // The server's debug log lists the candidates each client trickles.
            const debug = process.env.TANDRO_ROOM_DEBUG;
            process.env.TANDRO_ROOM_DEBUG = '1';
            const server = await startRoom(['--host', kServer, '--advertise', kServer, '--udp-ports', '40000-40100',
                '--turn', turn.urls.join(','), '--turn-secret-file', turn.secretFile,
                ...(c.relayOnly ? ['--force-relay'] : [])], ns).finally(() => {
                if (debug === undefined) delete process.env.TANDRO_ROOM_DEBUG;
                else process.env.TANDRO_ROOM_DEBUG = debug;
            });
            t.after(() => server.stop());
            const nat = await natNamespace(t, c.block);
            const browser = await Browser.launch({ ns: nat, host: kNatRouter });
            t.after(() => browser.close());
            const m = await meet(t, server, browser, nat);
            t.diagnostic(`${c.name}: livekit-client joined in ${Math.round(m.web.ms)} ms, ` +
                `media both ways ${m.mediaMs} ms after tandro's join began; ` +
                `tandro got ${JSON.stringify(m.fromWeb)}, the browser got ${JSON.stringify(m.fromCpp)}`);
            // The firewall leaves no other way, but the relay must have been asked too.
            for (const who of ['cpp', 'web']) {
                assert.ok(turn.allocations(who) > 0, `${who} made no TURN allocation:\n${turn.log}`);
            }
            if (c.relayOnly) {
                const types = [...server.log.matchAll(/cpp\/pub: remote candidate .* typ (\w+)/g)].map((x) => x[1]);
                assert.ok(types.length > 0 && types.every((x) => x === 'relay'), `tandro's candidates: ${types.join(', ')}`);
            }
        });
}

test('when the network changes mid-meeting, tandro joins again on its new address and media resumes',
    { timeout: 150000 }, async (t) => {
        const ns = await serverNamespace(t);
        const server = await startRoom(['--host', kServer, '--advertise', kServer, '--udp-ports', '40000-40100'], ns);
        t.after(() => server.stop());
        const roaming = await natNamespace(t);
        const browser = await Browser.launch();
        t.after(() => browser.close());
        const m = await meet(t, server, browser, roaming);
        // The address goes and another comes, as when a laptop moves to another network.
        const t0 = Date.now();
        roaming.run('sh', '-c', `ip addr del ${kNatted}/24 dev tdxnat1 && ip addr add 10.88.0.3/24 dev tdxnat1 && ` +
            `ip route add default via ${kNatRouter}`);
        // Both kinds on the streams the rejoin brought: the counters go on rising from before.
        const fromWeb = await flowing(() => {
            const { video, audio } = m.cpp.from('web');
            return video && audio ? { video: video.count, audio: audio.count } : null;
        }, 'tandro receives the browser\'s media again', 60000).catch((e) => {
            throw new Error(`${e.message}; tandro has ${JSON.stringify(m.cpp.media())}`);
        });
        const webMs = Date.now() - t0;
        // The other way tandro's tracks are new publications: the browser counts them from zero.
        const fromCpp = await flowing(async () => {
            const all = (await m.page.evaluate(() => media())).filter((x) => x.identity === 'cpp');
            const video = all.find((x) => x.kind === 'video');
            const audio = all.find((x) => x.kind === 'audio');
            return video && audio ? { video: video.frames, audio: Math.round(audio.energy * 1e6) } : null;
        }, 'the browser receives tandro\'s media again').catch(async (e) => {
            throw new Error(`${e.message}; the browser has ${JSON.stringify(await m.page.evaluate(() => media()))}`);
        });
        t.diagnostic(`after the network change: audio from the browser again after ${webMs} ms, ` +
            `both ways after ${Date.now() - t0} ms; tandro got ${JSON.stringify(fromWeb)}, the browser ${JSON.stringify(fromCpp)}`);
        // On the two connections the app asks for, both times.
        assert.match(server.log, /cpp joined as PA_\w+$[\s\S]*cpp joined as PA_\w+$/m, 'tandro joined again');
    });

// What tandro-room hands out: nothing by default; with TURN, credentials of each participant's own
// that coturn's shared-secret scheme accepts; relay only when asked.
test('the join response carries the ICE servers and relay policy tandro-room was given', async (t) => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tandro-turn-secret-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    const secretFile = path.join(dir, 'secret');
    fs.writeFileSync(secretFile, 'school-turn-secret\n', { mode: 0o600 });
    const turn = ['turn:10.77.0.1:3478?transport=udp', 'turns:turn.school.test:5349?transport=tcp'];
    for (const c of [
        { args: [], servers: [], relay: false },
        { args: ['--stun', 'stun:10.77.0.1:3478'], servers: [{ urls: ['stun:10.77.0.1:3478'], creds: false }], relay: false },
        { args: ['--turn', turn.join(','), '--turn-secret-file', secretFile, '--force-relay'],
            servers: [{ urls: turn, creds: true }], relay: true },
    ]) {
        const server = await startRoom(c.args);
        try {
            for (const who of ['alice', 'bob']) {
                const client = await SignalClient.connect(server.url, await server.token(who));
                const join = await client.next('join');
                await client.close();
                assert.equal(join.iceServers.length, c.servers.length, c.args.join(' '));
                c.servers.forEach((want, i) => {
                    const got = join.iceServers[i];
                    assert.deepEqual(got.urls, want.urls);
                    if (!want.creds) {
                        assert.equal(got.username, '');
                        return;
                    }
                    const [expiry, identity] = got.username.split(':');
                    assert.equal(identity, who);
                    assert.ok(Number(expiry) > Date.now() / 1000 + 3600, 'credentials last the meeting');
                    assert.equal(got.credential,
                        crypto.createHmac('sha1', 'school-turn-secret').update(got.username).digest('base64'));
                });
                assert.equal(join.clientConfiguration?.forceRelay ?? 0, c.relay ? 2 : 0);
            }
        } finally {
            await server.stop();
        }
    }
});

test('tandro-room refuses network options it cannot use, saying why', () => {
    const keys = path.join(tempDir('tandro-room-opts-'), 'keys.json');
    fs.writeFileSync(keys, JSON.stringify({ key: 'APIk', secret: 'a-secret-of-enough-length-0123456789' }));
    for (const [args, reason] of [
        [['--advertise', 'school.example'], '--advertise wants an IPv4 address'],
        [['--udp-ports', '60000-50000'], '--udp-ports wants MIN-MAX'],
        [['--udp-ports', '80-90'], '--udp-ports wants MIN-MAX'],
        [['--stun', 'http://10.0.0.1/'], '--stun wants stun:HOST:PORT'],
        [['--turn', 'turn:user@10.0.0.1:3478'], '--turn wants'],
        [['--turn', 'turn:10.0.0.1:3478'], '--turn needs --turn-secret-file'],
        [['--force-relay'], '--force-relay needs --turn'],
    ]) {
        const r = spawnSync(process.env.TANDRO_ROOM_BIN, ['--keys-file', keys, '--port', '0', ...args], { encoding: 'utf8', timeout: 10000 });
        assert.equal(r.status, 2, args.join(' '));
        assert.ok(r.stderr.includes(reason), `${args.join(' ')}: ${r.stderr}`);
    }
    const help = spawnSync(process.env.TANDRO_ROOM_BIN, ['--help'], { encoding: 'utf8', timeout: 10000 });
    for (const option of ['--advertise', '--udp-ports', '--stun', '--turn', '--turn-secret-file', '--force-relay']) {
        assert.ok(help.stdout.includes(option), `--help says nothing of ${option}`);
    }
});
