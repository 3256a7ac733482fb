'use strict';
// Who may take a seat: a copy of a present seat's grant is refused, a newer grant replaces the seat,
// grants the service revoked join no more, and only the service's own token passes the server API.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const lk = require('@livekit/protocol');
const { RoomServiceClient } = require('livekit-server-sdk');
const { startRoom, RoomProcess, writeKeys, until } = require('./lib/harness');
const { Namespace } = require('./lib/netns');
const { SignalClient } = require('./lib/signal');
const fs = require('fs');
const os = require('os');
const path = require('path');

const { Revocations, kLongestGrantS } = require(path.join(process.env.TANDRO_ROOM_DIR, 'revocations.js'));
const { Overrides } = require(path.join(process.env.TANDRO_ROOM_DIR, 'overrides.js'));

const now = () => Math.floor(Date.now() / 1000);

async function seat(server, token, opts) {
    const c = await SignalClient.connect(server.url, token, opts);
    return { c, join: await c.next('join') };
}

test('a grant no newer than the present seat\'s is refused; a newer one replaces the seat', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const t0 = now() - 100;
    const alice = await seat(server, server.tokenIssuedAt('alice', t0));
    const refused = [
        ['the same grant', server.tokenIssuedAt('alice', t0)],
        ['an older grant', server.tokenIssuedAt('alice', t0 - 50)],
        ['an older grant with only nbf', server.tokenIssuedAt('alice', t0 - 50, {}, { nbfOnly: true })],
    ];
    for (const [what, token] of refused) {
        await assert.rejects(SignalClient.connect(server.url, token),
            (e) => e.status === 409 && e.body === 'this identity is already in the room', what);
        const v = await fetch(`${server.httpUrl}/rtc/v1/validate?access_token=${token}`);
        assert.equal(v.status, 409, what);
    }
    // The present seat was not touched.
    alice.c.send({ case: 'ping', value: 1n });
    await alice.c.next('pong');
    assert.ok(!alice.c.messages.some((m) => m.case === 'leave'));

    const device = await seat(server, server.tokenIssuedAt('alice', t0 + 10));
    assert.equal((await alice.c.next('leave')).reason, lk.DisconnectReason.DUPLICATE_IDENTITY);
    assert.notEqual(device.join.participant.sid, alice.join.participant.sid);

    // A seat whose socket is gone, or that the server asked to rejoin, takes its own grant back.
    const same = server.tokenIssuedAt('alice', t0 + 10);
    device.c.ws.terminate();
    await device.c.closed;
    const back = await seat(server, same);
    const resume = await SignalClient.connect(server.url, same, {
        request: { reconnect: true, participantSid: back.join.participant.sid } });
    assert.equal((await resume.next('leave')).action, lk.LeaveRequest_Action.RECONNECT);
    const again = await seat(server, same);
    assert.equal((await back.c.next('leave')).reason, lk.DisconnectReason.DUPLICATE_IDENTITY);
    await again.c.close();
});

// After an address change the old socket may stay open at the server until its ping times out;
// the client's full rejoin names its seat and takes it over at once, on either path.
for (const [path, connectOpts] of [['/rtc/v1', (sid) => ({ request: { participantSid: sid } })],
    ['/rtc', (sid) => ({ v1: false, query: { sid } })]]) {
    test(`a full rejoin on ${path} naming the present seat replaces it at once`, async (t) => {
        const server = await startRoom();
        t.after(() => server.stop());
        const token = server.tokenIssuedAt('alice', now() - 5);
        const watcher = await seat(server, await server.token('watcher'));
        const alice = await seat(server, token);
        const sid = alice.join.participant.sid;
        // Naming some other seat is still a copy of the grant.
        await assert.rejects(SignalClient.connect(server.url, token, connectOpts('PA_someoneelse')),
            (e) => e.status === 409 && e.body === 'this identity is already in the room');
        const again = await seat(server, token, connectOpts(sid));
        assert.notEqual(again.join.participant.sid, sid);
        assert.equal((await alice.c.next('leave')).reason, lk.DisconnectReason.DUPLICATE_IDENTITY);
        await alice.c.closed;
        // The others see one alice, the new one: the old seat, if it was announced before the
        // rejoin (updates go out in batches), is announced gone.
        const seen = new Map();
        const settled = () => seen.has(again.join.participant.sid) &&
            (!seen.has(sid) || seen.get(sid) === lk.ParticipantInfo_State.DISCONNECTED);
        while (!settled()) {
            const update = await watcher.c.next('update');
            for (const p of update.participants) seen.set(p.sid, p.state);
        }
        assert.notEqual(seen.get(again.join.participant.sid), lk.ParticipantInfo_State.DISCONNECTED);
        await Promise.all([again.c.close(), watcher.c.close()]);
    });
}

test('a resume of the present seat with its own grant is unaffected', async (t) => {
    const server = await startRoom(['--resume']);
    t.after(() => server.stop());
    const token = server.tokenIssuedAt('alice', now() - 5);
    const watcher = await seat(server, await server.token('watcher'));
    const alice = await seat(server, token);
    const resumed = await SignalClient.connect(server.url, token, {
        request: { reconnect: true, participantSid: alice.join.participant.sid } });
    await resumed.next('reconnect');
    // The resumed client hears of the others again right after the reconnect answer.
    const update = await resumed.next('update');
    assert.deepEqual(update.participants.map((p) => p.identity), ['watcher']);
    await Promise.all([resumed.close(), watcher.c.close()]);
});

test('removed participants and deleted rooms: grants issued before do not join again', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
    const before = now() - 5;
    const bob = await seat(server, server.tokenIssuedAt('bob', before));
    await seat(server, server.tokenIssuedAt('carol', before));
    await api.removeParticipant('lesson', 'bob');
    assert.equal((await bob.c.next('leave')).reason, lk.DisconnectReason.PARTICIPANT_REMOVED);
    // Someone not in the room now can be removed ahead: the answer is 404, the revocation holds.
    await assert.rejects(api.removeParticipant('lesson', 'dave'), /not found/);
    const after = now() + 2;

    const cases = [
        ['removed, its old grant', server.tokenIssuedAt('bob', before), 401],
        ['removed, an old nbf-only grant', server.tokenIssuedAt('bob', before, {}, { nbfOnly: true }), 401],
        ['removed while away', server.tokenIssuedAt('dave', before), 401],
        ['removed, a grant made since', server.tokenIssuedAt('bob', after), 200],
        ['not removed', server.tokenIssuedAt('erin', before), 200],
        ['removed from another room', server.tokenIssuedAt('bob', before, {}, { room: 'other' }), 200],
    ];
    const validate = async (token) => {
        const res = await fetch(`${server.httpUrl}/rtc/validate?access_token=${token}`);
        return [res.status, await res.text()];
    };
    for (const [what, token, status] of cases) {
        assert.deepEqual(await validate(token), status === 401 ? [401, 'token was revoked'] : [200, 'success'], what);
    }
    await assert.rejects(SignalClient.connect(server.url, server.tokenIssuedAt('bob', before)),
        (e) => e.status === 401 && e.body === 'token was revoked');

    const carolToo = await SignalClient.connect(server.url, server.tokenIssuedAt('frank', before));
    await carolToo.next('join');
    await api.deleteRoom('lesson');
    assert.equal((await carolToo.next('leave')).reason, lk.DisconnectReason.ROOM_DELETED);
    assert.deepEqual(await api.listParticipants('lesson'), []);
    for (const [what, token, status] of [
        ['room deleted, an old grant', server.tokenIssuedAt('erin', before), 401],
        ['room deleted, a grant made since', server.tokenIssuedAt('erin', after), 200],
        ['another room', server.tokenIssuedAt('erin', before, {}, { room: 'other' }), 200],
    ]) {
        assert.equal((await validate(token))[0], status, what);
    }
});

test('only the service\'s admin token passes the server API; a join grant never does', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const host = await seat(server, server.tokenIssuedAt('host', now(), { roomAdmin: true }));
    const student = await seat(server, await server.token('student'));
    const hostToken = server.tokenIssuedAt('host', now(), { roomAdmin: true });
    const call = (method, body) => fetch(`${server.httpUrl}/twirp/livekit.RoomService/${method}`, { method: 'POST',
        headers: { 'content-type': 'application/json', authorization: `Bearer ${hostToken}` }, body: JSON.stringify(body) });
    for (const [method, body] of [
        ['SendData', { room: 'lesson', data: Buffer.from('meeting_ended').toString('base64'), kind: 'RELIABLE' }],
        ['RemoveParticipant', { room: 'lesson', identity: 'student' }],
        ['UpdateParticipant', { room: 'lesson', identity: 'host', permission: { hidden: true } }],
        ['ListParticipants', { room: 'lesson' }],
        ['DeleteRoom', { room: 'lesson' }],
    ]) {
        const res = await call(method, body);
        assert.equal(res.status, 403, method);
        assert.equal((await res.json()).msg, 'a join grant cannot administer a room');
    }
    student.c.send({ case: 'ping', value: 1n });
    await student.c.next('pong');
    assert.ok(!student.c.messages.some((m) => m.case === 'leave'));
    const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
    assert.deepEqual((await api.listParticipants('lesson')).map((p) => p.identity).sort(), ['host', 'student']);
    await Promise.all([host.c.close(), student.c.close()]);
});

test('revocations: at or before the revocation time, per room and identity, kept as long as a grant lives', () => {
    let clock = 1_800_000_000;
    const r = new Revocations(() => clock);
    r.participant('lesson', 'bob');
    r.room('staffroom');
    const cases = [
        ['issued before the removal', 'lesson', 'bob', clock - 1, true],
        ['issued at the removal', 'lesson', 'bob', clock, true],
        ['issued after the removal', 'lesson', 'bob', clock + 1, false],
        ['another identity', 'lesson', 'carol', clock - 1, false],
        ['another room', 'other', 'bob', clock - 1, false],
        ['anyone in a deleted room', 'staffroom', 'carol', clock - 1, true],
        ['no issue time at all', 'lesson', 'bob', -Infinity, true],
    ];
    for (const [what, room, identity, issued, revoked] of cases) assert.equal(r.revoked(room, identity, issued), revoked, what);
    // Ended meetings by the ten thousand push out no removal that a live grant could still use.
    clock += 60;
    for (let i = 0; i < 20000; i++) r.room(`instant-${i}`);
    assert.equal(r.revoked('lesson', 'bob', clock - 61), true);
    assert.equal(r.revoked('instant-0', 'bob', clock - 1), true);
    // Once no grant from before it can still be valid, an entry is dropped; the later ones stay.
    clock += kLongestGrantS - 30;
    assert.equal(r.revoked('lesson', 'bob', clock - kLongestGrantS - 40), false);
    assert.equal(r.revoked('instant-0', 'bob', clock - kLongestGrantS), true);
    assert.equal(r.size, 20000);
    clock += 60;
    assert.equal(r.size, 0);
});

test('revocations kept in a file: a restart, a line cut short by a crash, expired lines and rewriting', () => {
    let clock = 1_800_000_000;
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tandro-revocations-'));
    const file = path.join(dir, 'room-keys.json.revocations');
    try {
        const first = new Revocations(() => clock, file);
        first.participant('lesson', 'bob');
        first.room('staffroom');
        clock += 100;
        first.participant('lesson', 'carol');
        first.close();
        // A crash while a line was written leaves it cut short.
        fs.appendFileSync(file, '["lesson","dave",18');
        assert.equal((fs.statSync(file).mode & 0o777), 0o600);

        const second = new Revocations(() => clock, file);
        for (const [what, room, identity, issued, revoked] of [
            ['removed before the restart', 'lesson', 'bob', clock - 101, true],
            ['its room deleted before the restart', 'staffroom', 'erin', clock - 101, true],
            ['removed later, its time kept', 'lesson', 'carol', clock - 1, true],
            ['a grant made after the removal', 'lesson', 'bob', clock - 99, false],
            ['the line cut short', 'lesson', 'dave', clock - 1, false],
        ]) assert.equal(second.revoked(room, identity, issued), revoked, what);
        second.close();

        // Loading drops what expired and writes the rest anew, without the cut line.
        clock += kLongestGrantS - 50;
        const third = new Revocations(() => clock, file);
        assert.equal(third.size, 1);
        third.close();
        assert.deepEqual(fs.readFileSync(file, 'utf8').trim().split('\n').map((l) => JSON.parse(l)[1]), ['carol']);

        // Many more lines than live entries: the file is rewritten, not grown without end.
        const busy = new Revocations(() => clock, file);
        for (let i = 0; i < 2000; i++) {
            clock += kLongestGrantS / 200;
            busy.room(`instant-${i}`);
        }
        busy.close();
        const lines = fs.readFileSync(file, 'utf8').trim().split('\n').length;
        assert.ok(lines <= 2 * 200 + 1000 + 1, `${lines} lines for about 200 live entries`);
        const reloaded = new Revocations(() => clock, file);
        assert.equal(reloaded.revoked('instant-1999', 'x', clock - 1), true);
        // Those of the last grant lifetime (and the clock leeway): 200, or 201 with the one at its edge.
        assert.ok([200, 201].includes(reloaded.size), `${reloaded.size} live entries`);
        reloaded.close();

        // Lines that are no revocation, anywhere in the file, are skipped; the rest hold and the
        // file is rewritten without them.
        const live = clock - 10;
        fs.writeFileSync(file, `garbage\n["lesson","gus",${live}]\n["lesson","ha\n["lesson",7,${live}]\n`
            + `["lesson","ida",${live}]\n`);
        const mended = new Revocations(() => clock, file);
        for (const [who, revoked] of [['gus', true], ['ida', true], ['ha', false]]) {
            assert.equal(mended.revoked('lesson', who, live), revoked, who);
        }
        mended.close();
        assert.deepEqual(fs.readFileSync(file, 'utf8').trim().split('\n').map((l) => JSON.parse(l)[1]), ['gus', 'ida']);
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
});

test('the host\'s changes kept in a file: merged across a restart, and rewritten rather than grown', () => {
    let clock = 1_800_000_000;
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tandro-overrides-'));
    const file = path.join(dir, 'room-keys.json.participants');
    try {
        const first = new Overrides(() => clock, file);
        first.set('lesson', 'sam', { name: 'Sam R', attributes: { hand: 'raised', group: '2' } });
        first.set('lesson', 'sam', { metadata: '{"role":"cohost"}', attributes: { hand: '' } });
        // Half a megabyte of metadata, changed again and again.
        const big = 'x'.repeat(256 << 10);
        for (let i = 0; i < 40; i++) first.set('lesson', 'ann', { metadata: `${i}:${big}` });
        first.close();
        const size = fs.statSync(file).size;
        assert.ok(size < 3 * (256 << 10) + (1 << 20) + 4096, `${size} bytes for two entries`);
        assert.equal((fs.statSync(file).mode & 0o777), 0o600);

        const second = new Overrides(() => clock, file);
        assert.deepEqual(second.for('lesson', 'sam', clock - 1),
            { name: 'Sam R', metadata: '{"role":"cohost"}', permission: undefined, attributes: { hand: '', group: '2' } });
        assert.equal(second.for('lesson', 'ann', clock).metadata, `39:${big}`);
        for (const [what, room, identity, issued] of [
            ['a grant made after the change', 'lesson', 'sam', clock + 1],
            ['another room', 'other', 'sam', clock - 1],
            ['someone else', 'lesson', 'bob', clock - 1],
        ]) assert.equal(second.for(room, identity, issued), undefined, what);
        // Once no grant from before a change can still be valid, the change goes.
        clock += kLongestGrantS + 60;
        assert.equal(second.for('lesson', 'sam', -Infinity), undefined);
        second.close();
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
});

// The server's revocations on a tmpfs of 64 KiB in a mount namespace of the test's: the keys file
// is copied onto it, and the test fills and frees it through the namespace's root.
async function serverOnSmallDisk(t) {
    const keys = writeKeys();
    const disk = await Namespace.create('disk', { flags: ['--mount', '--propagation', 'private'], enter: ['-m'],
        setup: 'umask 077 && k=$(cat "$1/room-keys.json") && mount -t tmpfs -o size=64k tmpfs "$1" '
            + '&& printf %s "$k" >"$1/room-keys.json"', setupArgs: [keys.dir] });
    const server = new RoomProcess(keys, [], disk);
    t.after(async () => {
        await server.stop();
        disk.close();
    });
    await server.start();
    const inside = (name) => `/proc/${disk.pid}/root${keys.dir}/${name}`;
    return {
        server,
        revocations: () => fs.readFileSync(inside('room-keys.json.revocations'), 'utf8'),
        fill() {
            const fd = fs.openSync(inside('filler'), 'w');
            try {
                for (;;) fs.writeSync(fd, Buffer.alloc(4096));
            } catch (e) {
                if (e.code !== 'ENOSPC') throw e;
            } finally {
                fs.closeSync(fd);
            }
        },
        free: () => fs.rmSync(inside('filler')),
    };
}

test('a full disk fails the revocation it cannot save, and the server starts again with what it saved', async (t) => {
    const { server, revocations, fill, free } = await serverOnSmallDisk(t);
    const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
    const before = now() - 5;
    await seat(server, server.tokenIssuedAt('bob', before));
    await api.removeParticipant('lesson', 'bob');

    // Long room names: each line is some 1.5 KiB, so one of them crosses into a page the full
    // disk cannot give, and is written only in part.
    fill();
    const saved = ['lesson'];
    const refused = [];
    for (let i = 0; i < 8; i++) {
        const room = `class-${i}-${'x'.repeat(1500)}`;
        try {
            await api.deleteRoom(room);
            saved.push(room);
        } catch (e) {
            assert.equal(e.status, 507, String(e));
            assert.match(e.message, /disk is full/);
            refused.push(room);
        }
        // Whatever the answer, the file holds whole lines only, and a line for every success.
        const text = revocations();
        assert.ok(text.endsWith('\n'), `a line cut short after ${saved.length - 1} saved, ${refused.length} refused`);
        assert.deepEqual(text.trim().split('\n').map((l) => JSON.parse(l)[0]), saved);
    }
    assert.ok(saved.length > 1 && refused.length > 0, `${saved.length - 1} saved and ${refused.length} refused on the full disk`);

    // With no space left at all, a removal and an ending still take everyone out at once and
    // hold in memory; the answer says they were not saved.
    // Names longer than a page: their lines need a page the disk has not got.
    const trollId = `troll-${'x'.repeat(4500)}`;
    const labRoom = `lab-${'x'.repeat(4500)}`;
    const troll = await seat(server, server.tokenIssuedAt(trollId, before));
    const lab = await seat(server, server.tokenIssuedAt('pupil', before, {}, { room: labRoom }));
    fill();
    const validate = async (token) => (await fetch(`${server.httpUrl}/rtc/validate?access_token=${token}`)).status;
    for (const [what, call, client, reason, token] of [
        ['a removal', () => api.removeParticipant('lesson', trollId), troll, lk.DisconnectReason.PARTICIPANT_REMOVED,
            server.tokenIssuedAt(trollId, before)],
        ['an ending', () => api.deleteRoom(labRoom), lab, lk.DisconnectReason.ROOM_DELETED,
            server.tokenIssuedAt('pupil', before, {}, { room: labRoom })],
    ]) {
        await assert.rejects(call(), (e) => e.status === 507 && /not be saved.*disk is full/.test(e.message), what);
        assert.equal((await client.c.next('leave')).reason, reason, what);
        await client.c.closed;
        assert.equal(await validate(token), 401, `${what}: the old grant joins no more`);
    }
    assert.ok(!(await api.listParticipants('lesson')).some((p) => p.identity === trollId));
    free();
    await api.deleteRoom('staffroom');
    saved.push('staffroom');

    await server.restart();
    for (const [what, token, status] of [
        ['removed before the disk filled', server.tokenIssuedAt('bob', before), 401],
        ['not removed', server.tokenIssuedAt('carol', before), 200],
        ['a room deleted on the full disk', server.tokenIssuedAt('erin', before, {}, { room: saved[1] }), 401],
        ['a room deleted once there was space again', server.tokenIssuedAt('erin', before, {}, { room: 'staffroom' }), 401],
    ]) assert.equal(await validate(token), status, what);
    await seat(server, server.tokenIssuedAt('carol', before));
});

test('a restart of the room server forgets no revocation', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
    const before = now() - 5;
    await seat(server, server.tokenIssuedAt('bob', before));
    await api.removeParticipant('lesson', 'bob');
    await api.deleteRoom('staffroom');
    const validate = async (token) => {
        const res = await fetch(`${server.httpUrl}/rtc/validate?access_token=${token}`);
        return [res.status, await res.text()];
    };
    // Ended as a crash would end it, then started again on the same keys file.
    await server.restart();
    for (const [what, token, answer] of [
        ['removed before the restart', server.tokenIssuedAt('bob', before), [401, 'token was revoked']],
        ['a guest of the deleted room', server.tokenIssuedAt('erin', before, {}, { room: 'staffroom' }), [401, 'token was revoked']],
        ['not removed', server.tokenIssuedAt('carol', before), [200, 'success']],
        ['removed, a grant made since', server.tokenIssuedAt('bob', now() + 2), [200, 'success']],
    ]) assert.deepEqual(await validate(token), answer, what);
    await assert.rejects(SignalClient.connect(server.url, server.tokenIssuedAt('bob', before)),
        (e) => e.status === 401 && e.body === 'token was revoked');
});

// The host renamed a participant and gave it a role; it comes back with its old grant after the
// server restarted (and after a lost socket): what it and the others see is the host's word.
test('a host\'s rename, metadata and attributes outlive a restart of the room server', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
    const before = now() - 5;
    const grant = server.tokenIssuedAt('p-sam', before);
    const sam = await seat(server, grant);
    const role = JSON.stringify({ role: 'cohost' });
    await api.updateParticipant('lesson', 'p-sam', { name: 'Sam R (Lab group 2)', metadata: role,
        attributes: { hand: 'raised', group: '2' } });
    await api.updateParticipant('lesson', 'p-sam', { attributes: { hand: '' } });
    const expected = { name: 'Sam R (Lab group 2)', metadata: role, attributes: { group: '2' } };
    const seen = (p) => ({ name: p.name, metadata: p.metadata, attributes: { ...p.attributes } });

    await sam.c.close();
    const back = await seat(server, grant);
    assert.deepEqual(seen(back.join.participant), expected, 'rejoined without a restart');
    await back.c.close();

    await server.restart();
    // Renamed again while it is away: the answer says it is not in the room, the change holds.
    await assert.rejects(api.updateParticipant('lesson', 'p-sam', { name: 'Sam R (Lab group 3)' }), /not found/);
    expected.name = 'Sam R (Lab group 3)';
    const again = await seat(server, grant);
    assert.deepEqual(seen(again.join.participant), expected, 'rejoined after the restart: its own info');
    const watcher = await seat(server, await server.token('watcher'));
    assert.deepEqual(seen(watcher.join.otherParticipants.find((p) => p.identity === 'p-sam')), expected,
        'rejoined after the restart: what another seat is told');
    assert.equal(watcher.join.participant.name, 'watcher', 'nobody else takes the change');
    await again.c.close();

    // A grant the service made since carries its own word.
    const since = await seat(server, server.tokenIssuedAt('p-sam', now() + 2));
    assert.equal(since.join.participant.name, 'p-sam');
    await Promise.all([since.c.close(), watcher.c.close()]);
});

// A room server that starts with the service's address asks it for the revocations it has not
// handed over yet before it admits anyone: a removed guest is refused from the first try, even
// while the answer is slow. A service that does not answer holds the doors only a few seconds.
// The service's side (its outbox, its check of the proof) is tested with the service.
test('at start the room admits nobody before the service\'s outstanding revocations are in', async (t) => {
    const keys = writeKeys();
    const before = now() - 60;
    let asked = 0;
    let proof = '';
    const service = require('http').createServer((req, res) => {
        asked++;
        proof = req.headers.authorization ?? '';
        // Slower than the first joins: they must wait for it.
        setTimeout(() => res.writeHead(200, { 'content-type': 'application/json' })
            .end(JSON.stringify({ revocations: [['lesson', 'bob', (before + 30) * 1000], ['staffroom', null, (before + 30) * 1000]] })), 700);
    });
    await new Promise((r) => service.listen(0, '127.0.0.1', r));
    t.after(() => service.close());
    const server = new RoomProcess(keys, ['--service-url', `http://127.0.0.1:${service.address().port}`]);
    t.after(() => server.stop());
    await server.start();
    const validate = async (token) => (await fetch(`${server.httpUrl}/rtc/validate?access_token=${token}`)).status;
    const [bob, erin, carol] = await Promise.all([
        validate(server.tokenIssuedAt('bob', before)),
        validate(server.tokenIssuedAt('erin', before, {}, { room: 'staffroom' })),
        validate(server.tokenIssuedAt('carol', before)),
    ]);
    assert.deepEqual({ bob, erin, carol }, { bob: 401, erin: 401, carol: 200 });
    await assert.rejects(SignalClient.connect(server.url, server.tokenIssuedAt('bob', before)),
        (e) => e.status === 401 && e.body === 'token was revoked');
    assert.equal(asked, 1);
    // The proof: the present time, signed with the room keys' secret.
    const [, at, mac] = /^TandroRoom (\d+)\.(\S+)$/.exec(proof);
    assert.ok(Math.abs(Number(at) - now()) < 30);
    assert.equal(mac, require('crypto').createHmac('sha256', keys.secret).update(`tandro-room revocations ${at}`).digest('base64url'));
    // A grant made after the removal joins.
    assert.equal(await validate(server.tokenIssuedAt('bob', now())), 200);

    // No service listening: the doors open a few seconds after the start, not never.
    service.close();
    await server.restart();
    const started = Date.now();
    const c = await SignalClient.connect(server.url, server.tokenIssuedAt('carol', now()));
    await c.next('join');
    const waited = Date.now() - started;
    assert.ok(waited < 8000, `the first join waited ${waited} ms`);
    await c.close();
});

// Others learn a seat's account from the metadata its grant carries; a seat cannot rewrite it.
test('a seat\'s metadata comes from its grant and the seat cannot change it', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const watcher = await SignalClient.connect(server.url, await server.token('watcher'));
    await watcher.next('join');
    const vouched = JSON.stringify({ accountId: 'u-student' });
    const sam = await SignalClient.connect(server.url, await server.token('p-sam', {}, { metadata: vouched }));
    const samSid = (await sam.next('join')).participant.sid;
    const joined = await watcher.nextWhere('update', (u) => u.participants.some((p) => p.sid === samSid));
    assert.equal(joined.participants.find((p) => p.sid === samSid).metadata, vouched);

    sam.send({ case: 'updateMetadata', value: new lk.UpdateParticipantMetadata({
        metadata: JSON.stringify({ accountId: 'u-teacher' }), attributes: { accountId: 'u-teacher' } }) });
    // A ping after it: once its answer is back, the update was handled (or refused).
    sam.send({ case: 'ping', value: 1n });
    await sam.next('pong');
    const probe = await SignalClient.connect(server.url, await server.token('probe'));
    const seen = (await probe.next('join')).otherParticipants.find((p) => p.sid === samSid);
    assert.equal(seen.metadata, vouched);
    assert.deepEqual({ ...seen.attributes }, {});
    assert.ok(!watcher.messages.some((m) => m.case === 'update' &&
        m.value.participants.some((p) => p.sid === samSid && p.metadata !== vouched)));
    await Promise.all([watcher.close(), sam.close(), probe.close()]);
});

// Each way a room can close; `close` ends the room's last seat (or, for a resume, never opens it).
const closings = [
    ['its last participant left', async ({ c }) => {
        c.send({ case: 'leave', value: new lk.LeaveRequest({}) });
        await c.closed;
    }],
    ['its last participant\'s socket was cut and its departure ran out', async ({ c }) => c.ws.terminate()],
    ['its last participant was removed', async ({ c }, api) => {
        await api.removeParticipant('lesson', 'host');
        await c.closed;
    }],
    ['it was deleted', async ({ c }, api) => {
        await api.deleteRoom('lesson');
        await c.closed;
    }],
    ['a resume into it came while it was not open', async (host, api, server) => {
        const c = await SignalClient.connect(server.url, server.tokenIssuedAt('ghost', now() + 1),
            { request: { reconnect: true, participantSid: 'PA_gone' } });
        assert.equal((await c.next('leave')).action, lk.LeaveRequest_Action.RECONNECT);
        await c.closed;
    }],
];

test('a room that closed is gone: the next join opens a new one', async (t) => {
    const server = await startRoom(['--departure-timeout', '0.3']);
    t.after(() => server.stop());
    const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
    for (const [how, close] of closings) {
        const resume = how.startsWith('a resume');
        const host = resume ? undefined : await seat(server, server.tokenIssuedAt('host', now() + 1));
        await close(host, api, server);
        await until(async () => (await api.listParticipants('lesson')).length === 0, `${how}: the room emptied`);
        // Whatever was open is closed by now; a room that stayed was made before this moment.
        const closedAt = Date.now();
        await until(() => Date.now() > closedAt, 'the clock ticked', 1000);
        const next = await seat(server, server.tokenIssuedAt('guest', now() + 1));
        if (host) assert.notEqual(next.join.room.sid, host.join.room.sid, how);
        assert.ok(Number(next.join.room.creationTimeMs) > closedAt,
            `${how}: the room was made ${closedAt - Number(next.join.room.creationTimeMs)} ms before it closed`);
        next.c.send({ case: 'leave', value: new lk.LeaveRequest({}) });
        await next.c.closed;
        await until(async () => (await api.listParticipants('lesson')).length === 0, 'the guest left');
    }
});

// A seat's join answer, or how it was refused: at the upgrade ([status, text]) or, when the room
// filled while it waited its turn, by a leave and the socket's close ([reason, text]).
async function tryJoin(server, token) {
    let c;
    try {
        c = await SignalClient.connect(server.url, token);
    } catch (e) {
        if (!e.status) throw e;
        return { refused: [e.status, e.body] };
    }
    const first = await Promise.race([c.next('join').then((join) => ({ join })),
        c.next('leave').then(async (leave) => ({ refused: [leave.reason, (await c.closed).reason] }))]);
    return { c, ...first };
}

test('a room seats at most its cap, the server\'s or its grant\'s; the refused are told why', async (t) => {
    const server = await startRoom(['--max-participants', '3']);
    t.after(() => server.stop());
    const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
    const full = (cap) => [403, `this room is full: it seats at most ${cap} participants`];
    const token = (who, opts = {}) => server.tokenIssuedAt(who, now() - 5, opts.grants, opts);
    const seated = {};
    for (const who of ['alice', 'bob', 'carol']) seated[who] = await seat(server, token(who));

    const validate = async (tok) => {
        const res = await fetch(`${server.httpUrl}/rtc/validate?access_token=${tok}`);
        return [res.status, await res.text()];
    };
    assert.deepEqual(await validate(token('dave')), full(3));
    for (const [what, tok, refused] of [
        ['a fourth', token('dave'), full(3)],
        ['a fourth whose grant names a larger room', token('dave', { claims: { roomConfig: { maxParticipants: 10 } } }), full(3)],
        ['a recorder, who takes no seat', token('recorder', { grants: { hidden: true } }), undefined],
        ['alice again with a newer grant, on her own seat', server.tokenIssuedAt('alice', now() + 1), undefined],
    ]) {
        const r = await tryJoin(server, tok);
        assert.deepEqual(r.refused, refused, what);
        if (!refused) assert.ok(r.join.participant.sid, what);
    }
    // The refused took no seat; the recorder is in, unseen.
    const names = (await api.listParticipants('lesson')).map((p) => p.identity).sort();
    assert.deepEqual(names, ['alice', 'bob', 'carol', 'recorder']);

    // A seat freed is a seat for the next.
    seated.bob.c.send({ case: 'leave', value: new lk.LeaveRequest({}) });
    await seated.bob.c.closed;
    await until(async () => !(await api.listParticipants('lesson')).some((p) => p.identity === 'bob'), 'bob left');
    const dave = await tryJoin(server, token('dave'));
    assert.equal(dave.refused, undefined);
    await seated.carol.c.nextWhere('update', (u) => u.participants.some((p) => p.identity === 'dave'));

    // A grant naming a smaller room: two seats there, whatever the server allows.
    const small = (who) => token(who, { room: 'tutorial', claims: { roomConfig: { maxParticipants: 2 } } });
    for (const who of ['erin', 'frank']) assert.equal((await tryJoin(server, small(who))).refused, undefined, who);
    assert.deepEqual((await tryJoin(server, small('gus'))).refused, full(2));
    // The room the small grants call full still seats one whose grant names no cap (a member).
    const sam = await tryJoin(server, token('sam', { room: 'tutorial' }));
    assert.equal(sam.refused, undefined);
    assert.ok(sam.join.participant.sid);
    assert.deepEqual((await api.listParticipants('tutorial')).map((p) => p.identity).sort(), ['erin', 'frank', 'sam']);
});

test('a crowd arriving at once at a room with few seats: the cap holds, the rest are refused', async (t) => {
    const server = await startRoom(['--max-participants', '3']);
    t.after(() => server.stop());
    const crowd = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'];
    const results = await Promise.all(crowd.map((who) => tryJoin(server, server.tokenIssuedAt(who, now() - 5))));
    const joined = results.filter((r) => r.join);
    assert.equal(joined.length, 3, JSON.stringify(results.map((r) => r.refused ?? 'joined')));
    for (const r of results.filter((x) => x.refused)) {
        assert.match(String(r.refused[1]), /this room is full: it seats at most 3 participants/);
    }
    // The three in see each other, and nobody of the refused.
    for (const r of joined) {
        const others = new Set(r.join.otherParticipants.map((p) => p.identity));
        await r.c.nextWhere('update', (u) => {
            for (const p of u.participants) others.add(p.identity);
            return others.size >= 2;
        }).catch(() => undefined);
        assert.equal(others.size, 2, [...others].join(', '));
    }
});
