'use strict';
// A class that churns: LiveKit's Node client in processes that freeze past the ping timeout (as on
// a saturated laptop), are dropped and rejoin, while a seat sends board traffic at its budget's
// pace. Each hand raised then still reaches every other participant, frozen ones included once
// back, within a second.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('child_process');
const path = require('path');
const readline = require('readline');
const lk = require('@livekit/protocol');
const { startRoom, until } = require('./lib/harness');
const { DataPeer } = require('./lib/peer');

const kFreezeMs = 5000;
const kWithinMs = 1000;

// An rtc-node guest in a process of its own (lib/rtc-node-echo.js): it writes a line for each
// "burst" packet it gets, which is what the hands are sent as here.
function guest(t, url, token) {
    const proc = spawn(process.execPath, [path.join(__dirname, 'lib/rtc-node-echo.js'), url, token],
        { stdio: ['pipe', 'pipe', 'inherit'] });
    const lines = [];
    readline.createInterface({ input: proc.stdout }).on('line', (l) => lines.push({ ...JSON.parse(l), at: performance.now() }));
    const exited = new Promise((resolve) => proc.once('exit', resolve));
    t.after(async () => {
        proc.kill('SIGCONT');
        proc.stdin.end();
        const timer = setTimeout(() => proc.kill('SIGKILL'), 10000);
        await exited;
        clearTimeout(timer);
    });
    return { proc, lines };
}

const packet = (topic, payload) => new lk.DataPacket({ value: { case: 'user', value: new lk.UserPacket({ topic, payload }) } });
const numbered = (i) => {
    const b = Buffer.alloc(8);
    b.writeUInt32BE(i, 0);
    return b;
};

test('hands reach everyone within a second while guests freeze, are dropped and rejoin', { timeout: 240000 }, async (t) => {
    const server = await startRoom(['--ping-interval', '1', '--ping-timeout', '3', '--departure-timeout', '10']);
    t.after(() => server.stop());
    const seats = [];
    for (let i = 0; i < 4; i++) seats.push(await DataPeer.join(server.url, await server.token(`seat${i}`)));
    t.after(() => Promise.all(seats.map((s) => s.close())));
    const guests = [];
    for (let i = 0; i < 4; i++) guests.push(guest(t, server.url, await server.token(`guest${i}`)));
    await until(() => guests.every((g) => g.lines.some((l) => l.connected)), 'the guests in the room', 30000);
    // Board strokes from one seat, at about its budget's pace.
    const board = setInterval(() => seats[3].send(packet('board', Buffer.alloc(400, 1))), 25);
    t.after(() => clearInterval(board));

    const joins = (identity) => server.log.split('\n').filter((l) => l.includes(`${identity} joined as`)).length;
    let hand = 0;
    const late = [];
    for (let round = 0; round < 3; round++) {
        const frozen = guests.filter((_, i) => i % 2 === round % 2);
        const before = frozen.map((_, k) => joins(`guest${guests.indexOf(frozen[k])}`));
        for (const g of frozen) g.proc.kill('SIGSTOP');
        await new Promise((r) => setTimeout(r, kFreezeMs));
        for (const g of frozen) g.proc.kill('SIGCONT');
        await until(() => frozen.every((g, k) => joins(`guest${guests.indexOf(g)}`) > before[k]), 'the frozen guests rejoin', 30000,
            () => server.log.slice(-3000));
        // A rejoined guest's connection takes a moment to come up: timed hands start once a probe is through.
        const probe = 1000000 + round;
        seats[0].send(packet('burst', numbered(probe)));
        await until(() => guests.every((g) => g.lines.some((l) => l.i === probe)), 'a probe at every guest', 15000);
        for (const from of seats.slice(0, 3)) {
            const i = hand++;
            const sent = performance.now();
            from.send(packet('burst', numbered(i)));
            const atSeat = (s) => s.received.find((r) => r.packet.value.case === 'user' && r.packet.value.value.topic === 'burst'
                && Buffer.from(r.packet.value.value.payload).readUInt32BE(0) === i);
            const atGuest = (g) => g.lines.find((l) => l.i === i);
            const others = seats.filter((s) => s !== from);
            await until(() => others.every(atSeat) && guests.every(atGuest), `hand ${i} everywhere`, 10000).catch(() => undefined);
            const took = [...others.map((s) => (atSeat(s) ? atSeat(s).at - sent : Infinity)),
                ...guests.map((g) => (atGuest(g) ? atGuest(g).at - sent : Infinity))];
            const worst = Math.max(...took);
            if (worst > kWithinMs) late.push(`round ${round} hand ${i}: ${took.map((x) => x.toFixed(0)).join(' ')} ms`);
        }
    }
    assert.deepEqual(late, [], `hands that took longer than ${kWithinMs} ms to reach everyone`);
    assert.match(server.log, /guest\d: no ping for 3 s/);
});
