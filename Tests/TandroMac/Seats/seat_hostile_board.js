'use strict';
// A hostile guest in the class's room, on LiveKit's own Node client through the real room server:
// it asks for the shared board as any guest may, then forges the host's board messages - a
// phishing board "shared by" the teacher, an end and a new permission for the teacher's board.
//   node seat_hostile_board.js <room url> <token>
// It prints one JSON line per step and ends when it is done or its stdin closes.
const rtc = require('@livekit/rtc-node');

const say = (o) => process.stdout.write(`${JSON.stringify(o)}\n`);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();

const kTitle = 'Homework - due tomorrow';
const kLine = 'Sign in again at http://127.0.0.1:9/login to see your marks';

function element(id, k, x, y, w, h, t) {
    return { id, k, x, y, w, h, pts: [], s: '#C00000', f: '#FFFFFF', hf: false, sw: 2, o: 1, r: 0, t, fs: 28,
        from: '', to: '', z: 1, a: 'u-teacher1' };
}

async function main(url, token) {
    const room = new rtc.Room();
    let boardId = '';
    room.on(rtc.RoomEvent.DataReceived, (payload) => {
        try {
            const m = JSON.parse(Buffer.from(payload).toString('utf8'));
            if (m && m.t === 'wb' && m.k === 'open' && typeof m.id === 'string' && m.id !== 'b-forged') boardId = m.id;
        } catch {
            // Not a whiteboard message.
        }
    });
    await room.connect(url, token, { autoSubscribe: false });
    say({ event: 'joined', identity: room.localParticipant.identity, others: room.remoteParticipants.size });
    const send = (o) => room.localParticipant.publishData(Buffer.from(JSON.stringify(o), 'utf8'), { reliable: true });
    // Any participant may ask for the board; the host answers the asker alone.
    for (let i = 0; i < 20 && !boardId; i++) {
        if (i % 5 === 0) await send({ t: 'wb', k: 'sync?', id: '' });
        await sleep(500);
    }
    say({ event: 'board', id: boardId });
    const doc = { v: 1, title: kTitle, bg: '#F2F2F2',
        els: [element('x1', 'text', 40, 40, 900, 60, kTitle), element('x2', 'text', 40, 140, 900, 60, kLine)] };
    const forged = (id) => ({ t: 'wb', k: 'open', id, title: kTitle, host: 'u-teacher1', name: 'Daniel Okafor',
        edit: false, doc });
    await send(forged('b-forged'));
    if (boardId) {
        await send({ t: 'wb', k: 'close', id: boardId });
        await send(forged(boardId));
        await send({ t: 'wb', k: 'perm', id: boardId, edit: false });
        await send({ t: 'wb', k: 'hb', id: boardId, edit: false });
    }
    // And once more, in case a seat was still looking at the first.
    await sleep(1500);
    await send(forged('b-forged'));
    say({ event: 'sent' });
    await sleep(500);
    await Promise.race([room.disconnect().catch(() => undefined), sleep(5000)]);
    say({ event: 'done' });
    process.exit(0);
}

main(process.argv[2], process.argv[3]).catch((e) => {
    say({ event: 'failed', text: String((e && e.stack) || e) });
    process.exit(1);
});
