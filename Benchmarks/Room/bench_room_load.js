'use strict';
// tandro-room under load: 100 participants joining at once, and one participant flooding data,
// each time with the latency of two others' data measured. Prints each figure beside its target.
// Run by bench_room_load (a wrapper CMake writes), inside a network namespace of its own.
const path = require('path');
const tests = process.env.TANDRO_ROOM_TESTS;
const { startRoom, quantile } = require(path.join(tests, 'lib/harness'));
const { DataPeer } = require(path.join(tests, 'lib/peer'));
const { Crowd, LatencyProbe } = require(path.join(tests, 'lib/crowd-run'));

const kJoiners = 100;
const ms = (v) => `${v.toFixed(1)} ms`;

function report(name, value, target) {
    const ok = value <= target;
    console.log(`${name.padEnd(46)} ${ms(value).padStart(11)}   target <= ${ms(target)}   ${ok ? 'met' : 'MISSED'}`);
}

async function withPair(args, body) {
    const server = await startRoom(args);
    const bob = await DataPeer.join(server.url, await server.token('bob'));
    const carol = await DataPeer.join(server.url, await server.token('carol'));
    const probe = new LatencyProbe(bob, carol);
    try {
        return await body(server, probe);
    } finally {
        await Promise.all([bob.close(), carol.close()]).catch(() => undefined);
        await server.stop();
    }
}

async function joinStorm() {
    await withPair([], async (server, probe) => {
        const quiet = await probe.measure(1500);
        const crowd = new Crowd(['join-storm', server.url, String(kJoiners), server.keys.file]);
        try {
            await crowd.next('ready');
            const measuring = probe.measure(3000);
            const storm = await crowd.next('done', 120000);
            const loaded = await measuring;
            console.log(`${kJoiners} joining at once (join response and subscriber offer), all done in ${ms(storm.totalMs)}`);
            console.log(`  join time p50 ${ms(quantile(storm.times, 0.5))}`);
            report('  join time p99', quantile(storm.times, 0.99), 1000);
            console.log(`  others' data p99 before the storm ${ms(quantile(quiet, 0.99))}`);
            report('  others\' data p99 during the storm', quantile(loaded, 0.99), 50);
        } finally {
            await crowd.stop();
        }
    });
}

async function dataFlood() {
    await withPair([], async (server, probe) => {
        const quiet = await probe.measure(1500);
        const crowd = new Crowd(['flood-data', server.url, await server.token('flooder'), '5000']);
        try {
            await crowd.next('joined');
            const loaded = await probe.measure(4000);
            const { sent } = await crowd.next('done');
            console.log(`one participant flooding data: ${sent} packets in 5 s`);
            console.log(`  others' data p99 before the flood ${ms(quantile(quiet, 0.99))}`);
            console.log(`  others' data p50 during the flood ${ms(quantile(loaded, 0.5))}`);
            report('  others\' data p99 during the flood', quantile(loaded, 0.99), 50);
        } finally {
            await crowd.stop();
        }
    });
}

(async () => {
    await joinStorm();
    await dataFlood();
    require('@livekit/rtc-node').dispose().catch(() => undefined);
    process.exit(0);
})().catch((e) => {
    console.error(e);
    process.exit(2);
});
