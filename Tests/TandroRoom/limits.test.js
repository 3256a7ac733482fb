'use strict';
// One participant pushing the server hard must not cost the others: a flood of addTrack or data,
// and a crowd joining at once. Latency is judged against a baseline taken in the same run.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const lk = require('@livekit/protocol');
const { startRoom, until, quantile } = require('./lib/harness');
const { SignalClient } = require('./lib/signal');
const { DataPeer } = require('./lib/peer');
const { Crowd, LatencyProbe } = require('./lib/crowd-run');
const path = require('path');

const roomDir = process.env.TANDRO_ROOM_DIR;
if (!roomDir) throw new Error('TANDRO_ROOM_DIR is not set (run through ctest)');
const { PacedQueue, TokenBucket, takeAll } = require(path.join(roomDir, 'limits.js'));

test('the paced queue keeps order, holds to its bounds and spends no budget on a packet that waits', () => {
    let now = 0;
    const timers = [];
    const packets = new TokenBucket(10, 2, () => now);
    const bytes = new TokenBucket(1000, 1000, () => now);
    const out = [];
    const q = new PacedQueue((n) => takeAll([[packets, 1], [bytes, 100]]), (n) => out.push(n), () => 100, 3, 1 << 20,
        (fn, ms) => { timers.push({ fn, due: now + ms }); return timers.length; }, () => { timers.length = 0; });
    const run = (ms) => {
        now += ms;
        for (const tm of timers.splice(0)) {
            if (tm.due <= now) tm.fn(); else timers.push(tm);
        }
    };
    const pushed = [1, 2, 3, 4, 5, 6].map((n) => q.push(n));
    assert.deepEqual(pushed, [true, true, true, true, true, false]);
    assert.deepEqual(out, [1, 2]);
    assert.equal(q.length, 3);
    // Waiting packets took nothing: the byte budget is only down by the two that went.
    assert.equal(bytes.waitMs(800), 0);
    run(100);
    assert.deepEqual(out, [1, 2, 3]);
    // A new packet queues behind the waiting ones, never ahead of them.
    now += 1000;
    assert.equal(q.push(7), true);
    assert.deepEqual(out, [1, 2, 3]);
    run(0);
    for (let i = 0; i < 10 && timers.length; i++) run(100);
    assert.deepEqual(out, [1, 2, 3, 4, 5, 7]);
    q.push(8);
    q.close();
    run(1000);
    assert.equal(q.push(9), false);
    assert.ok(!out.includes(9));
    assert.equal(q.length, 0);
});

test('an addTrack flood is bounded: few tracks, small updates for the others, the server stays responsive', { timeout: 90000 }, async (t) => {
    const server = await startRoom(['--departure-timeout', '1']);
    t.after(() => server.stop());
    for (const source of [lk.TrackSource.UNKNOWN, lk.TrackSource.CAMERA]) {
        const observer = await SignalClient.connect(server.url, await server.token(`observer-${source}`));
        await observer.next('join');
        let bytes = 0;
        observer.ws.on('message', (d) => { bytes += d.length; });
        const flooder = await SignalClient.connect(server.url, await server.token(`flooder-${source}`));
        const sid = (await flooder.next('join')).participant.sid;
        for (let i = 0; i < 1500; i++) {
            flooder.send({ case: 'addTrack', value: new lk.AddTrackRequest({ cid: `t${i}`, type: lk.TrackType.AUDIO, source }) });
        }
        // The flooder is throttled: its requests wait for its budget, its socket stops being read,
        // and past a bound it is cut off (1008). Either way the server goes on serving the others.
        const cut = await Promise.race([flooder.closed, until(() => flooder.messages.some((m) => m.case === 'requestResponse'
            || m.case === 'trackPublished'), 'the flooder\'s first answers', 10000).then(() => null)]);
        if (cut) assert.equal(cut.code, 1008);
        if (source === lk.TrackSource.UNKNOWN) {
            await until(() => flooder.messages.some((m) => m.case === 'requestResponse') || flooder.ws.readyState > 1,
                'the refusal', 10000);
            const published = flooder.messages.filter((m) => m.case === 'trackPublished').length;
            assert.ok(published <= 4, `${published} tracks of unknown source published`);
            assert.ok(flooder.messages.some((m) => m.case === 'requestResponse'
                && m.value.reason === lk.RequestResponse_Reason.LIMIT_EXCEEDED), 'the refusal is answered');
        }
        flooder.ws.terminate();
        // The server answers the observer at once, and what it heard of the flooder stayed small.
        observer.send({ case: 'ping', value: 1n });
        await observer.next('pong');
        const gone = await observer.nextWhere('update', (u) => u.participants.some((p) => p.sid === sid
            && p.state === lk.ParticipantInfo_State.DISCONNECTED), 10000);
        assert.ok(gone.participants.find((p) => p.sid === sid).tracks.length <= 4);
        assert.ok(bytes < 256 * 1024, `the observer received ${bytes} bytes`);
        await observer.close();
    }
});

// Bob and carol in the room, closed when the test ends.
async function bobAndCarol(t, server) {
    const bob = await DataPeer.join(server.url, await server.token('bob'));
    const carol = await DataPeer.join(server.url, await server.token('carol'));
    t.after(() => Promise.all([bob.close(), carol.close()]));
    return { bob, carol };
}

test('a data flood from one participant is bounded and builds no backlog for the others', { timeout: 90000 }, async (t) => {
    const server = await startRoom(['--departure-timeout', '1']);
    t.after(() => server.stop());
    const { bob, carol } = await bobAndCarol(t, server);
    const probe = new LatencyProbe(bob, carol);
    const baseline = await probe.measure(1500);

    const crowd = new Crowd(['flood-data', server.url, await server.token('flooder'), '4000']);
    t.after(() => crowd.stop());
    await crowd.next('joined');
    const loaded = await probe.measure(4000);
    const { sent } = await crowd.next('done');
    // Well past its budget (200 at once, 50 a second) even when a loaded machine slows the flooder.
    assert.ok(sent > 1000, `the flooder sent only ${sent} packets`);
    // Its reliable flood is held back in its own buffer, not refused: it is not asked to rejoin.
    assert.doesNotMatch(server.log, /flooder: .*asked to rejoin/);
    // What the relay took of the flood is bounded by the sender's budget (200 at once, 50 a second)
    // over the time it relayed it, however long a loaded machine stretched that.
    const flood = carol.received.filter((r) => r.packet.value.value.topic === 'flood');
    const got = flood.length;
    const spanS = got ? (flood[got - 1].at - flood[0].at) / 1000 : 0;
    assert.ok(got > 0 && got <= 200 + 50 * (spanS + 1), `${got} of ${sent} flood packets passed in ${spanS.toFixed(1)} s`);
    // A relay that takes the whole flood builds a backlog the others' packets wait behind: their
    // delay grows through the flood. Bounded, it does not: the last third is not much later than the first.
    const third = Math.floor(loaded.length / 3);
    const first = quantile(loaded.slice(0, third), 0.5);
    const last = quantile(loaded.slice(2 * third), 0.5);
    assert.ok(last <= 2 * first + 4 * quantile(baseline, 0.9),
        `median delay ${first.toFixed(0)} ms early in the flood, ${last.toFixed(0)} ms late, baseline p90 ${quantile(baseline, 0.9).toFixed(0)} ms`);
    // Nothing of the others' was lost.
    assert.equal(loaded.length, probe.seq - baseline.length);
});

test('a burst of reliable packets past the budget arrives whole and in order', { timeout: 60000 }, async (t) => {
    const server = await startRoom(['--departure-timeout', '1']);
    t.after(() => server.stop());
    const { bob, carol } = await bobAndCarol(t, server);
    // Twice the burst the budget saves up: the rest must wait its turn, not be dropped.
    const count = 400;
    for (let i = 0; i < count; i++) {
        bob.send(new lk.DataPacket({ value: { case: 'user', value: new lk.UserPacket({
            topic: 'burst', payload: Buffer.from(String(i)) }) } }));
    }
    const burst = () => carol.received.filter((r) => r.packet.value.case === 'user' && r.packet.value.value.topic === 'burst');
    await until(() => burst().length >= count, 'the whole burst', 30000).catch(() => {});
    assert.equal(burst().length, count, `${burst().length} of ${count} arrived`);
    const got = burst().map((r) => Number(Buffer.from(r.packet.value.value.payload).toString()));
    assert.deepEqual(got, Array.from({ length: count }, (_, i) => i));
    // Still paced: what passed the saved-up burst came at the budget's rate.
    const at = burst().map((r) => r.at);
    assert.ok(at[count - 1] - at[0] >= 2500, `${count} packets in ${(at[count - 1] - at[0]).toFixed(0)} ms`);
});

test('a join storm leaves those in the room their latency', { timeout: 120000 }, async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const { bob, carol } = await bobAndCarol(t, server);
    const probe = new LatencyProbe(bob, carol);
    const baseline = await probe.measure(1500);

    const crowd = new Crowd(['join-storm', server.url, '100', server.keys.file]);
    t.after(() => crowd.stop());
    await crowd.next('ready');
    const measuring = probe.measure(3000);
    const storm = await crowd.next('done', 90000);
    const loaded = await measuring;
    assert.equal(storm.times.length, 100);
    // Everyone in the room heard of the newcomers, in a few coalesced updates rather than 100.
    const heard = await until(() => {
        const ids = new Set(carol.signal.messages.filter((m) => m.case === 'update')
            .flatMap((m) => m.value.participants.map((p) => p.identity)));
        return [...Array(100).keys()].every((i) => ids.has(`crowd-${i}`)) && ids;
    }, 'updates about the crowd', 30000);
    assert.ok(heard);
    const updates = carol.signal.messages.filter((m) => m.case === 'update').length;
    assert.ok(updates < 100, `${updates} updates for 100 joins`);
    // Joins that hold up the others make them wait about as long as the storm lasts; bounded work
    // per turn keeps their delay a small part of it, however slow the machine makes both.
    const limit = Math.max(10 * quantile(baseline, 0.9), 0.25 * storm.totalMs);
    assert.ok(quantile(loaded, 0.9) <= limit, `p90 ${quantile(loaded, 0.9).toFixed(1)} ms during a storm of `
        + `${storm.totalMs.toFixed(0)} ms, baseline p90 ${quantile(baseline, 0.9).toFixed(1)} ms`);
});

test('a participant that does not read its signal socket is dropped, with a reason; the others get every update', { timeout: 60000 }, async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const { RoomServiceClient } = require('livekit-server-sdk');
    const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
    const join = async (who) => {
        const c = await SignalClient.connect(server.url, await server.token(who));
        await c.next('join');
        return c;
    };
    const bob = await join('bob');
    const carol = await join('carol');
    const mallory = await join('mallory');
    // Mallory reads nothing more, yet keeps pinging: only what waits for her gives her away.
    mallory.ws._socket.pause();
    const pings = setInterval(() => {
        for (const c of [bob, carol, mallory]) if (c.ws.readyState === c.ws.OPEN) c.send({ case: 'ping', value: BigInt(Date.now()) });
    }, 1000);
    t.after(() => clearInterval(pings));

    // The service changes carol's metadata, half a megabyte a time: every seat is sent each change.
    const seated = async (who) => (await api.listParticipants('lesson')).some((p) => p.identity === who);
    const big = 'x'.repeat(512 << 10);
    let sent = 0;
    for (; sent < 60 && await seated('mallory'); sent++) {
        await api.updateParticipant('lesson', 'carol', `${sent}:${big}`);
        await bob.nextWhere('update', (u) => u.participants.some((p) => p.identity === 'carol'
            && p.metadata.startsWith(`${sent}:`)));
    }
    assert.equal(await seated('mallory'), false, `mallory still seated after ${sent} changes, some ${sent / 2} MB`);
    assert.match(server.log, /mallory: does not read its signal socket \(\d+ bytes waiting\), dropped/);
    const gone = await bob.nextWhere('update', (u) => u.participants.some((p) => p.identity === 'mallory'
        && p.state === lk.ParticipantInfo_State.DISCONNECTED));
    assert.equal(gone.participants.find((p) => p.identity === 'mallory').disconnectReason,
        lk.DisconnectReason.CONNECTION_TIMEOUT);
    // Those who read are served on: one more change reaches them both.
    await api.updateParticipant('lesson', 'carol', 'after');
    for (const c of [bob, carol]) await c.nextWhere('update', (u) => u.participants.some((p) => p.metadata === 'after'));
    await Promise.all([bob.close(), carol.close()]);
});
