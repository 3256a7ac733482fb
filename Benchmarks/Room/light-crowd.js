'use strict';
// Light participants for the room scale benchmark, many to a process (lib/light-peer.js), each
// counting what it receives from the clear RTP headers.
// Commands come as JSON lines on stdin ({join: {url, token, index}}); every second it prints one
// JSON line with each participant's counts. It ends when its stdin closes.
// usage: light-crowd.js [MODULE [ARGS...]]: MODULE's make(index) gives each participant instead.
const path = require('path');
const readline = require('readline');
const { LightParticipant } = require(`${process.env.TANDRO_ROOM_TESTS}/lib/light-peer`);

const make = process.argv[2] ? require(path.resolve(process.argv[2])).make
    : (index) => new LightParticipant(index, { rawCount: true });

const kTickMs = 5;
const say = (o) => process.stdout.write(`${JSON.stringify(o)}\n`);
const participants = [];
const t0 = performance.now();
setInterval(() => {
    const now = performance.now() - t0;
    for (const p of participants) p.tick(now);
}, kTickMs);
setInterval(() => { for (const p of participants) p.ping(); }, 5000);
setInterval(() => {
    say({ event: 'counts', at: performance.now(), participants: participants.map((p) => p.counts()) });
    for (const p of participants) for (const text of p.errors.splice(0)) say({ event: 'error', text });
}, 1000);

readline.createInterface({ input: process.stdin }).on('line', (line) => {
    const cmd = JSON.parse(line);
    if (cmd.join) {
        const p = make(cmd.join.index ?? participants.length);
        participants.push(p);
        p.join(cmd.join.url, cmd.join.token)
            .then(() => say({ event: 'joined', identity: p.identity }))
            .catch((e) => say({ event: 'error', text: String(e && e.stack || e) }));
    }
});
process.stdin.on('end', () => {
    void Promise.all(participants.map((p) => p.close())).finally(() => process.exit(0));
    setTimeout(() => process.exit(0), 2000).unref();
});
