'use strict';
// Load from a process of its own, so its work does not slow the measuring test down:
//   node crowd.js flood-data <url> <token> <ms>      one participant sending data as fast as it can
//   node crowd.js join-storm <url> <count> <keys.json>   <count> participants joining at once
// It prints one JSON line per step and ends when its stdin closes (or when the flood is over).
const fs = require('fs');
const lk = require('@livekit/protocol');
const { AccessToken } = require('livekit-server-sdk');
const { SignalClient } = require('./signal');

const say = (o) => process.stdout.write(`${JSON.stringify(o)}\n`);
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();

// LiveKit's own Node client: it pushes data far faster than a werift peer can.
async function floodData(url, token, ms) {
    const rtc = require('@livekit/rtc-node');
    const room = new rtc.Room();
    await room.connect(url, token, { autoSubscribe: false });
    say({ event: 'joined' });
    const payload = Buffer.alloc(200, 7);
    let sent = 0;
    const start = Date.now();
    // About 2,000 packets a second.
    while (Date.now() - start < ms) {
        const due = Math.floor((Date.now() - start) * 2) - sent;
        const batch = [];
        for (let i = 0; i < due; i++) {
            batch.push(room.localParticipant.publishData(payload, { reliable: true, topic: 'flood' }));
            sent++;
        }
        await Promise.all(batch);
        await new Promise((r) => setTimeout(r, 5));
    }
    say({ event: 'done', sent });
    await room.disconnect();
}

async function joinStorm(url, count, keysFile) {
    const keys = JSON.parse(fs.readFileSync(keysFile, 'utf8'));
    const tokens = await Promise.all(Array.from({ length: count }, (_, i) => {
        const at = new AccessToken(keys.key, keys.secret, { identity: `crowd-${i}`, ttl: '10m' });
        at.addGrant({ roomJoin: true, room: 'lesson', canPublish: true, canSubscribe: true, canPublishData: true });
        return at.toJwt();
    }));
    say({ event: 'ready' });
    const t0 = performance.now();
    // Time to the server's subscriber offer: the join response and the connection it set up.
    const times = await Promise.all(tokens.map(async (token) => {
        const start = performance.now();
        const c = await SignalClient.connect(url, token, { v1: false });
        await c.next('join', 60000);
        await c.next('offer', 60000);
        return performance.now() - start;
    }));
    say({ event: 'done', times, totalMs: performance.now() - t0 });
}

const [mode, ...args] = process.argv.slice(2);
const run = mode === 'flood-data' ? floodData(args[0], args[1], Number(args[2]))
    : mode === 'join-storm' ? joinStorm(args[0], Number(args[1]), args[2])
        : Promise.reject(new Error(`unknown mode ${mode}`));
run.catch((e) => {
    say({ event: 'failed', text: String(e && e.stack || e) });
    process.exit(1);
});
