'use strict';
// Forwarding threads, in-process: the shared ring that hands each published packet to a thread
// (wrap-around, a reader that falls behind, positions past 2^32), a subscriber connection living
// in a thread against a real WebRTC peer, a thread that stops while participants use it, and how
// many threads a server held to some cores starts.
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { Worker } = require('worker_threads');

const roomDir = process.env.TANDRO_ROOM_DIR;
if (!roomDir) throw new Error('TANDRO_ROOM_DIR is not set (run through ctest)');
const ringJs = path.join(roomDir, 'Ring.js');
const { RingWriter, RingReader } = require(ringJs);

// Record i: its number, then bytes that follow from it, so a torn or misplaced record shows.
function fillRecord(i, length, view, bytes, at) {
    view.setUint32(at, i);
    for (let k = 4; k < length; k++) bytes[at + k] = (i * 31 + k) & 0xff;
}
function checkRecord(view, bytes, at, length) {
    const i = view.getUint32(at);
    for (let k = 4; k < length; k++) if (bytes[at + k] !== ((i * 31 + k) & 0xff)) return -1;
    return i;
}
// Sets both positions, as if that many bytes had gone through already.
function startAt(buffer, position) {
    const ctrl = new Int32Array(buffer, 0, 4);
    ctrl[0] = position | 0;
    ctrl[1] = position | 0;
}

const kStarts = [['at zero', 0], ['just before the positions wrap past 2^32', 0x100000000 - 300]];

for (const [name, start] of kStarts) {
    test(`records of every size come out whole and in order across the ring's end, ${name}`, () => {
        const { writer, buffer } = RingWriter.create(1024);
        startAt(buffer, start);
        const reader = new RingReader(buffer);
        let n = 0;
        // Sizes whose ends fall on every place before the ring's end, the end itself included; up
        // to half the ring, which always fits once the reader has caught up.
        const lengths = [0, 2000];
        for (let i = 0; i < 120; i++) lengths.push((i * 37) % 509);
        for (const length of lengths) {
            const wrote = writer.write(length, (view, bytes, at) => { if (length >= 4) fillRecord(n, length, view, bytes, at); });
            if (length + 4 > 1024) {
                assert.equal(wrote, false, `a ${length}-byte record cannot fit`);
                continue;
            }
            assert.ok(wrote, `the ${length}-byte record fits an empty ring`);
            let count = 0;
            reader.read((view, bytes, at, len) => {
                count++;
                assert.equal(len, length);
                if (len >= 4) assert.equal(checkRecord(view, bytes, at, len), n, `record ${n} (${length} bytes) read back`);
            });
            assert.equal(count, 1);
            n++;
        }
        assert.ok(reader.empty);
        assert.equal(writer.dropped, 1);
    });
}

test('a full ring drops what does not fit and keeps what it has', () => {
    const { writer, buffer } = RingWriter.create(256);
    const reader = new RingReader(buffer);
    const written = [];
    for (let i = 0; i < 10; i++) if (writer.write(60, (v, b, at) => fillRecord(i, 60, v, b, at))) written.push(i);
    // 64 bytes a record: four fit, the other six are dropped.
    assert.deepEqual(written, [0, 1, 2, 3]);
    assert.equal(writer.dropped, 6);
    const got = [];
    assert.equal(reader.read((v, b, at, len) => got.push(checkRecord(v, b, at, len)), 2), 2);
    // The space read is free again, also behind the end.
    assert.ok(writer.write(60, (v, b, at) => fillRecord(10, 60, v, b, at)));
    assert.ok(writer.write(60, (v, b, at) => fillRecord(11, 60, v, b, at)));
    assert.equal(writer.write(60, (v, b, at) => fillRecord(12, 60, v, b, at)), false);
    reader.read((v, b, at, len) => got.push(checkRecord(v, b, at, len)));
    assert.deepEqual(got, [0, 1, 2, 3, 10, 11]);
});

// The reader in a thread of its own that sleeps between reads, the writer never waiting: what
// arrives is whole and in order, and what did not is exactly what the writer counted as dropped.
test('a slow reader thread loses whole records, counted, never torn ones', { timeout: 60000 }, async () => {
    const { writer, buffer } = RingWriter.create(1 << 16);
    const reader = new Worker(`
        const { workerData, parentPort } = require('worker_threads');
        const { RingReader } = require(workerData.ringJs);
        const reader = new RingReader(workerData.buffer);
        const nap = new Int32Array(new SharedArrayBuffer(4));
        const seen = [];
        let torn = 0, done = false;
        // A wait on the ring keeps no thread alive by itself.
        parentPort.on('message', () => undefined);
        (async () => {
            while (!done) {
                reader.read((view, bytes, at, length) => {
                    if (length === 0) { done = true; return; }
                    const i = view.getUint32(at);
                    for (let k = 4; k < length; k++) if (bytes[at + k] !== ((i * 31 + k) & 0xff)) { torn++; break; }
                    seen.push(i);
                }, 16);
                Atomics.wait(nap, 0, 0, 1);
                if (!done && reader.empty) await reader.waitForData();
            }
            parentPort.postMessage({ seen, torn });
        })();`, { eval: true, workerData: { buffer, ringJs } });
    const result = new Promise((resolve, reject) => { reader.once('message', resolve); reader.once('error', reject); });
    const written = [];
    let bytes = 0;
    for (let i = 0; i < 20000; i++) {
        const length = 4 + ((i * 7919) % 3000);
        if (writer.write(length, (v, b, at) => fillRecord(i, length, v, b, at))) {
            written.push(i);
            bytes += length;
        }
        // Bursts of 64 records, more than the ring holds, faster than the reader takes them.
        if (i % 64 === 63) {
            writer.wake();
            await new Promise((r) => setTimeout(r, 1));
        }
    }
    const dropped = writer.dropped;
    // The end mark waits for room: the reader takes everything before it.
    while (!writer.write(0, () => undefined)) await new Promise((r) => setTimeout(r, 1));
    writer.wake();
    const { seen, torn } = await result;
    await reader.terminate();
    assert.equal(torn, 0);
    assert.deepEqual(seen, written);
    assert.ok(dropped > 0, 'the reader fell behind');
    assert.equal(written.length + dropped, 20000);
    assert.ok(bytes > 10 * (1 << 16), 'the ring went round many times');
});

// One record at a time, each answered before the next: the reader goes to wait just as the
// writer publishes, over and over. A wake-up skipped while the reader was about to wait would
// leave a record unread and this test waiting.
test('a reader about to wait never misses the record published meanwhile', { timeout: 60000 }, async () => {
    const { writer, buffer } = RingWriter.create(1024);
    const reader = new Worker(`
        const { workerData, parentPort } = require('worker_threads');
        const { RingReader } = require(workerData.ringJs);
        const reader = new RingReader(workerData.buffer);
        parentPort.on('message', () => undefined);
        (async () => {
            for (let got = 0; got < workerData.count;) {
                reader.read((view, bytes, at) => { got++; parentPort.postMessage(view.getUint32(at)); });
                if (reader.empty) await reader.waitForData();
            }
        })();`, { eval: true, workerData: { buffer, ringJs, count: 3000 } });
    {
        let answered = Promise.resolve();
        for (let i = 0; i < 3000; i++) {
            await answered;
            answered = new Promise((resolve) => reader.once('message', (n) => { assert.equal(n, i); resolve(); }));
            assert.ok(writer.write(4, (view, bytes, at) => view.setUint32(at, i)));
            writer.wake();
        }
        await answered;
    }
    await reader.terminate();
});

// Resolves once `check()` holds, or fails after `ms`.
async function until(check, what, ms = 20000) {
    for (const end = Date.now() + ms; !check();) {
        assert.ok(Date.now() < end, `timed out waiting for ${what}`);
        await new Promise((r) => setTimeout(r, 20));
    }
}

// A WebRTC peer on loopback that answers a subscriber offer, as a participant's client does.
function clientPeer() {
    const { RTCPeerConnection } = require(path.join(roomDir, 'node_modules', 'werift'));
    return new RTCPeerConnection({ iceServers: [], iceUseIpv6: false, iceInterfaceAddresses: { udp4: '127.0.0.1' },
        iceFilterCandidatePair: (pair) => pair.remoteCandidate.host.startsWith('127.') });
}

// The subscriber side of a participant in a forwarding thread against a real peer: the packets
// handed over arrive sealed and whole, data goes both ways, and the peer's picture-loss request
// comes back to this thread.
test('a subscriber connection in a forwarding thread carries media, data and picture-loss requests', { timeout: 60000 }, async (t) => {
    const { ForwarderPool } = require(path.join(roomDir, 'Forwarding.js'));
    const pool = new ForwarderPool(2);
    const client = clientPeer();
    t.after(async () => {
        await client.close().catch(() => undefined);
        await pool.close();
    });
    let held = [];
    const states = [];
    const fromClient = [];
    const side = pool.open('sub', {
        candidate: (c) => {
            if (!c) return;
            if (held) held.push(c);
            else void client.addIceCandidate(c).catch(() => undefined);
        },
        data: (kind, bytes) => fromClient.push(`${kind}:${bytes.toString()}`),
        state: (s) => states.push(s),
    });
    client.onIceCandidate.subscribe((c) => { if (c) side.addCandidate(c.toJSON()); });
    const got = [];
    let receiver = null;
    client.onTrack.subscribe((track) => track.onReceiveRtp.subscribe((rtp) => got.push(rtp)));
    client.onTransceiverAdded.subscribe((tr) => { receiver = tr.receiver; });
    const toClient = [];
    let channel = null;
    client.onDataChannel.subscribe((dc) => {
        if (dc.label === '_reliable') channel = dc;
        dc.onMessage.subscribe((m) => toClient.push(`${dc.label}:${m.toString()}`));
    });
    const section = side.addSender('video', 'PA_x|TR_y', 'TR_y');
    let losses = 0;
    section.sender.onPictureLossIndication.subscribe(() => losses++);
    side.createChannels(false);
    await client.setRemoteDescription({ type: 'offer', sdp: await side.offer() });
    for (const c of held) await client.addIceCandidate(c).catch(() => undefined);
    held = null;
    await client.setLocalDescription(await client.createAnswer());
    await side.acceptAnswer(client.localDescription.sdp);
    await until(() => states.includes('connected'), 'the connection');

    const payloads = Array.from({ length: 20 }, (_, i) => Buffer.alloc(300 + i, i));
    for (let round = 0; round < 50 && got.length < payloads.length; round++) {
        // Until the client has its end up too, what it gets first may be lost: send again.
        got.length = 0;
        payloads.forEach((p, i) => section.out.send(i === payloads.length - 1, 1000 * round + i, 3000 * round, p));
        await new Promise((r) => setTimeout(r, 100));
    }
    assert.deepEqual(got.map((p) => p.payload), payloads);
    assert.deepEqual(got.map((p) => p.header.sequenceNumber - got[0].header.sequenceNumber), payloads.map((_, i) => i));
    assert.ok(got[got.length - 1].header.marker && !got[0].header.marker);

    await until(() => channel?.readyState === 'open', 'the data channel');
    side.send('reliable', Buffer.from('to the client'), 'PA_other');
    channel.send(Buffer.from('from the client'));
    await until(() => toClient.length && fromClient.length, 'data both ways');
    assert.deepEqual(toClient, ['_reliable:to the client']);
    assert.deepEqual(fromClient, ['reliable:from the client']);

    await receiver.sendRtcpPLI(got[0].header.ssrc);
    await until(() => losses > 0, 'the picture-loss request');
    side.close();
});

// Loads threads on a fresh pool whose code cache starts as `code` (null: none yet), until the
// last of `count` connections' thread has said how it loaded.
async function threadsLoaded(t, code, count = 1) {
    const { ForwarderPool } = require(path.join(roomDir, 'Forwarding.js'));
    const pool = new ForwarderPool(2);
    t.after(() => pool.close());
    pool.code = code;
    const noop = { candidate() {}, data() {}, state() {} };
    for (let i = 0; i < count; i++) pool.open(`s${i}`, noop);
    await until(() => pool.threads.every((th) => !th || th.loaded), 'the threads loaded');
    return pool;
}

// A thread's code comes bundled, compiled from a cache: the build's for the first thread, and
// the one a thread made after serving a connection for those started later. A cache that does not
// fit (another Node, a damaged one) is compiled afresh, and the thread makes a fresh one.
test('forwarding threads start from the bundled code and a code cache that fits', { timeout: 60000 }, async (t) => {
    const built = fs.readFileSync(path.join(roomDir, 'forward-thread.cache'));
    const first = await threadsLoaded(t, null);
    assert.deepEqual(first.threads[0].loaded, { bundled: true, cache: 'built', rejected: false });

    const damaged = await threadsLoaded(t, Buffer.concat([built.subarray(0, 64), Buffer.alloc(4096, 7)]));
    assert.deepEqual(damaged.threads[0].loaded, { bundled: true, cache: 'handed', rejected: true });
    assert.ok(damaged.threads[0].ready, 'ready all the same');
    await until(() => damaged.code?.length > 4096 + 64, 'a fresh cache from the thread');
    const mended = await threadsLoaded(t, damaged.code);
    assert.deepEqual(mended.threads[0].loaded, { bundled: true, cache: 'handed', rejected: false });

    // A connection served: its thread makes the cache with the connection code compiled.
    const pool = first;
    const client = clientPeer();
    t.after(() => client.close().catch(() => undefined));
    let held = [];
    let connected = false;
    const side = pool.open('sub', {
        candidate: (c) => {
            if (!c) return;
            if (held) held.push(c);
            else void client.addIceCandidate(c).catch(() => undefined);
        },
        data() {},
        state: (s) => { connected ||= s === 'connected'; },
    });
    client.onIceCandidate.subscribe((c) => { if (c) side.addCandidate(c.toJSON()); });
    side.addSender('video', 'PA_x|TR_y', 'TR_y');
    await client.setRemoteDescription({ type: 'offer', sdp: await side.offer() });
    for (const c of held) await client.addIceCandidate(c).catch(() => undefined);
    held = null;
    await client.setLocalDescription(await client.createAnswer());
    await side.acceptAnswer(client.localDescription.sdp);
    await until(() => connected, 'the connection');
    await until(() => pool.code?.length > built.length, 'the cache made after a connection');
    // Three connections call for the second thread, which starts from that cache.
    const later = await threadsLoaded(t, pool.code, 3);
    assert.deepEqual(later.threads.map((th) => th?.loaded), [
        { bundled: true, cache: 'handed', rejected: false }, { bundled: true, cache: 'handed', rejected: false }]);
    side.close();
});

// Participants of one room in this process, with forwarding threads at most `threads`; each
// seat keeps what the server told its client.
function room(t, threads) {
    const lk = require(path.join(roomDir, 'node_modules', '@livekit', 'protocol'));
    const { configureForwarding, forwarding } = require(path.join(roomDir, 'Forwarding.js'));
    const { Participant } = require(path.join(roomDir, 'Participant.js'));
    const { PeerTransport } = require(path.join(roomDir, 'PeerTransport.js'));
    configureForwarding(threads);
    const pool = forwarding();
    const seats = [];
    t.after(async () => {
        for (const s of seats) s.p.close();
        await pool.close();
        configureForwarding(0);
    });
    const host = { relayData() {}, participantChanged() {}, socketLost() {}, leave() {}, simulate() {}, mediaPublished() {},
        mediaUnpublished() {}, audience: () => 0, hasTrack: () => false };
    const seat = (identity) => {
        const p = new Participant({ identity, name: identity, metadata: '', attributes: {},
            permission: new lk.ParticipantPermission({ canSubscribe: true, canPublish: true, canPublishData: true }),
            request: new lk.JoinRequest(), v1: false, issuedAt: 0 }, host);
        const heard = [];
        p.attach({ readyState: 1, OPEN: 1, send: (b) => heard.push(lk.SignalResponse.fromBinary(b).message), close() {} });
        const s = { p, heard, offers: () => heard.filter((m) => m.case === 'offer').length,
            leaves: () => heard.filter((m) => m.case === 'leave').map((m) => m.value),
            // Its subscriber connection is on the signalling thread, not in a forwarding thread.
            here: () => p.subscriber instanceof PeerTransport };
        seats.push(s);
        return s;
    };
    // Each place's subscriber connections, null where no thread was started.
    const layout = () => pool.threads.map((th) => (th ? th.sides.size : null));
    const settled = () => until(() => pool.threads.every((th) => !th || th.ready), 'the started threads');
    return { lk, pool, seat, layout, settled };
}

// Participants on two threads; one thread stops. Its participants are told to rejoin (their
// clients then come back in full), the other's connection goes on, and a newcomer gets a new thread.
test('a forwarding thread that stops: its participants rejoin, the others go on', { timeout: 60000 }, async (t) => {
    const { lk, pool, seat, layout, settled } = room(t, 2);
    // A thread takes four before the next is used.
    const first = [seat('ann')];
    await settled();
    first.push(...['al', 'amy', 'abe'].map(seat));
    await settled();
    const bob = seat('bob');
    for (const s of [...first, bob]) {
        await s.p.offerSubscriber(false);
        assert.equal(s.offers(), 1);
        assert.ok(!s.here());
    }
    assert.deepEqual(layout(), [4, 1]);

    await pool.threads[0].worker.terminate();
    await until(() => first.every((s) => s.leaves().length > 0), 'the leaves');
    for (const s of first) {
        assert.deepEqual(s.leaves().map((l) => [l.action, l.reason]),
            [[lk.LeaveRequest_Action.RECONNECT, lk.DisconnectReason.MEDIA_FAILURE]]);
    }
    assert.equal(bob.leaves().length, 0);
    // Bob's thread still answers and takes newcomers; a thread starts in the free place meanwhile,
    // and takes the one after bob's has four.
    await bob.p.offerSubscriber(true);
    assert.equal(bob.offers(), 2);
    const later = ['cy', 'cal', 'cat'].map(seat);
    await settled();
    later.push(seat('dan'));
    for (const s of later) {
        await s.p.offerSubscriber(false);
        assert.equal(s.offers(), 1);
    }
    assert.deepEqual(layout(), [1, 4], 'a new thread');
});

// Joining one at a time: each next thread is started while the one before still has room, so it
// is ready before its first participant comes; a small meeting starts few.
test('the next forwarding thread is started before its first participant comes', { timeout: 60000 }, async (t) => {
    const { pool, seat, layout, settled } = room(t, 3);
    const expected = [
        // after each join: the subscriber connections of each place (null: no thread started)
        [1, null, null], // the first join of a server waits for its first thread
        [2, null, null], // a meeting of two keeps to one thread
        [3, 0, null],    // the second thread starts with the first's third participant
        [4, 0, null],
        [4, 1, null],    // ready since two joins ago
        [4, 2, null],
        [4, 3, 0],
        [4, 4, 0],
        [4, 4, 1],
    ];
    for (const [i, want] of expected.entries()) {
        const s = seat(`p${i}`);
        assert.ok(!s.here());
        assert.deepEqual(layout(), want, `after p${i}`);
        if (i > 0) assert.ok(pool.threads.every((th) => !th || th.ready || th.sides.size === 0), `p${i} waits on a starting thread`);
        await s.p.offerSubscriber(false);
        assert.equal(s.offers(), 1);
        await settled();
    }
});

// A storm of joins: each connection goes to a thread that is ready, and the threads it calls for
// start together, then take the joins that follow. Into a cold server, the joins spread over
// the threads starting together.
const kStorms = [
    // name, joins before the storm
    ['into a room with two', 2],
    ['into an empty room', 0],
];
for (const [name, before] of kStorms) {
    test(`a join storm ${name}: ${before ? 'no join waits for a forwarding thread to start' : 'the threads start together'}`,
        { timeout: 60000 }, async (t) => {
            const { pool, seat, layout, settled } = room(t, 4);
            Array.from({ length: before }, (_, i) => seat(`early${i}`));
            await settled();
            const storm = [];
            for (let i = 0; i < 40; i++) {
                const s = seat(`s${i}`);
                storm.push(s);
                if (before) {
                    assert.ok(pool.threads.every((th) => !th || th.ready || th.sides.size === 0),
                        `after s${i}, a connection waits on a starting thread: ${JSON.stringify(layout())}`);
                } else if (i === 9) {
                    assert.deepEqual(layout(), [4, 3, 3, null], 'the first ten, before any thread is ready');
                }
                // Now and then the event loop turns, and threads that became ready take part.
                if (i % 10 === 9) await Promise.all(storm.slice(i - 9).map((x) => x.p.offerSubscriber(false)));
            }
            assert.equal(pool.threads.filter(Boolean).length, 4, 'every thread started during the storm');
            await settled();
            for (const s of Array.from({ length: 16 }, (_, i) => seat(`late${i}`))) {
                await s.p.offerSubscriber(false);
                assert.equal(s.offers(), 1);
            }
            assert.ok(layout().every((n) => n > 0), `every thread takes joins after the storm: ${JSON.stringify(layout())}`);
            for (const s of storm) assert.equal(s.offers(), 1);
        });
}

// With the media ports limited, every thread binds in ports of its own: threads probing the same
// ports took one another's and a thread stopped on the failed bind.
const kPortRanges = [
    // range, threads asked, threads given
    [[40000, 40999], 7, 7],
    [[50000, 50100], 7, 7],
    [[50000, 50003], 7, 1],
    [[50000, 50001], 7, 0],
];
for (const [range, asked, given] of kPortRanges) {
    test(`forwarding threads get ports of their own within ${range.join('-')}`, async () => {
        const { configureForwarding, forwarding } = require(path.join(roomDir, 'Forwarding.js'));
        const { configureNetwork, network } = require(path.join(roomDir, 'Network.js'));
        const before = network();
        configureNetwork({ ...before, portRange: range });
        try {
            configureForwarding(asked);
            const pool = forwarding();
            assert.equal(pool?.size ?? 0, given);
            const slices = [network().portRange];
            for (let i = 0; i < given; i++) slices.push(pool.networkFor(i).portRange);
            const ports = slices.flatMap(([lo, hi]) => Array.from({ length: hi - lo + 1 }, (_, i) => lo + i));
            assert.equal(new Set(ports).size, ports.length, 'no port in two slices');
            assert.ok(ports.every((p) => p >= range[0] && p <= range[1]));
            assert.ok(slices.every(([lo, hi]) => hi - lo + 1 >= 2), 'each slice holds two ports at least');
        } finally {
            await forwarding()?.close();
            configureForwarding(0);
            configureNetwork(before);
        }
    });
}

// The default count follows the cores the server may run on, not the machine's: held to fewer,
// more threads than cores only wait for each other.
for (const [cores, threads] of [['0', 0], ['0-1', 1], ['0-2', 2], ['0-7', 7], ['0,2,4,6,8,10,12,14', 7]]) {
    test(`a server held to cores ${cores} forwards with ${threads} thread${threads === 1 ? '' : 's'} by default`, (t) => {
        const last = Math.max(...cores.split(/[,-]/).map(Number));
        if (last >= require('os').cpus().length) {
            t.skip(`this machine has no core ${last}`);
            return;
        }
        const out = execFileSync('taskset', ['-c', cores, process.execPath, '-e',
            `console.log(require(${JSON.stringify(path.join(roomDir, 'Forwarding.js'))}).defaultForwardingThreads())`]);
        assert.equal(Number(out.toString().trim()), threads);
    });
}
