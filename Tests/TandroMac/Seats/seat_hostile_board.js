'use strict';
// A hostile guest in the class's room, on LiveKit's own Node client through the real room server:
// it asks for the shared board as any guest may, then
//   forge: forges the host's board messages - a phishing board "shared by" the teacher, an end
//          and a new permission for the teacher's board;
//   flood: edits the board in bulk as a participant allowed to draw - a hundred thousand
//          elements: texts of a million characters, thousands of long texts, elements at the ends
//          of the doubles, a stroke of 400,000 points and small marks, in parts.
//   node seat_hostile_board.js <forge|flood> <room url> <token>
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

// The message in parts of at most 20,000 characters, as the app splits a long one.
function parts(text, seq) {
    const chunks = [];
    for (let at = 0; at < text.length; at += 20000) chunks.push(text.slice(at, at + 20000));
    return chunks.map((d, n) => ({ t: 'wb', k: 'part', id: '', seq, of: chunks.length, n, d }));
}

async function flood(send, boardId) {
    const far = (i) => (i % 2 ? 1e308 : -1e308);
    const texts = [];
    for (let i = 0; i < 2000; i++) {
        texts.push(element(`ft${i}`, 'text', -1e308, -1e308, 0, 0, 'w'.repeat(1900)));
    }
    const farOnes = [];
    for (let i = 0; i < 8000; i++) farOnes.push(element(`ff${i}`, 'rect', far(i), far(i + 1), 1e308, 1e308, ''));
    const pen = element('fp', 'pen', 0, 0, 0, 0, '');
    pen.pts = [];
    for (let i = 0; i < 400000; i++) pen.pts.push(i % 2 ? 1e308 : -1e308, i);
    // Texts of a million characters each, far up and left of the view.
    const huge = [];
    for (let i = 0; i < 2; i++) huge.push(element(`fh${i}`, 'text', -1e308, -1e308, 0, 0, 'w '.repeat(500000)));
    // And the rest of a hundred thousand elements, small marks away from the teacher's squares.
    const many = [];
    for (let i = 0; i < 89998; i++) many.push(element(`fm${i}`, 'rect', 100000 + (i % 300) * 10, (i / 300 | 0) * 10, 4, 4, ''));
    let seq = 0;
    for (const els of [huge, texts, farOnes, [pen], many]) {
        const op = JSON.stringify({ t: 'wb', k: 'op', id: boardId, op: { op: 'add', els } });
        const list = parts(op, ++seq);
        // At the pace the room forwards one sender's reliable data, so that none of it is lost.
        for (const part of list) {
            await send(part);
            await sleep(25);
        }
        say({ event: 'op', parts: list.length, bytes: op.length });
    }
}

async function main(mode, url, token) {
    const room = new rtc.Room();
    let boardId = '';
    // A big board's opening comes in parts, joined here by their number.
    const partsOf = new Map();
    const heard = (m) => {
        if (!m || m.t !== 'wb') return;
        if (m.k === 'open' && typeof m.id === 'string' && m.id !== 'b-forged') boardId = m.id;
        if (m.k !== 'part' || typeof m.d !== 'string') return;
        const got = partsOf.get(m.seq) ?? [];
        got[m.n] = m.d;
        partsOf.set(m.seq, got);
        if (got.filter((d) => d !== undefined).length === m.of) {
            partsOf.delete(m.seq);
            heard(JSON.parse(got.join('')));
        }
    };
    room.on(rtc.RoomEvent.DataReceived, (payload) => {
        try {
            heard(JSON.parse(Buffer.from(payload).toString('utf8')));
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
    if (mode === 'flood') {
        await flood(send, boardId);
        say({ event: 'sent' });
        await sleep(500);
        await Promise.race([room.disconnect().catch(() => undefined), sleep(5000)]);
        say({ event: 'done' });
        process.exit(0);
    }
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

main(process.argv[2], process.argv[3], process.argv[4]).catch((e) => {
    say({ event: 'failed', text: String((e && e.stack) || e) });
    process.exit(1);
});
