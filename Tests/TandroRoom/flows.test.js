'use strict';
// The server's answers message by message: join, pings, updates, data relay, faults, server API.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const net = require('net');
const lk = require('@livekit/protocol');
const { RoomServiceClient } = require('livekit-server-sdk');
const { startRoom, until } = require('./lib/harness');
const { SignalClient } = require('./lib/signal');
const { DataPeer } = require('./lib/peer');
const { LightParticipant } = require('./lib/light-peer');

const userPacket = (text, fields = {}) => new lk.DataPacket({
    value: { case: 'user', value: new lk.UserPacket({ payload: Buffer.from(text), ...fields }) } });
const texts = (peer) => peer.received.map((r) => Buffer.from(r.packet.value.value.payload).toString());

test('join response, pings and participant updates', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    for (const v1 of [true, false]) {
        const a = await SignalClient.connect(server.url, await server.token('alice'), { v1 });
        const join = await a.next('join');
        assert.ok(join.participant.sid.startsWith('PA_'));
        assert.equal(join.participant.identity, 'alice');
        assert.equal(join.participant.permission.canPublishData, true);
        assert.equal(join.room.name, 'lesson');
        assert.ok(join.room.sid.startsWith('RM_'));
        assert.ok(join.pingInterval > 0 && join.pingTimeout > join.pingInterval);
        assert.ok(join.serverInfo.protocol >= 16);
        assert.equal(join.subscriberPrimary, !v1);
        assert.deepEqual(join.otherParticipants, []);
        if (!v1) {
            const offer = await a.next('offer');
            assert.match(offer.sdp, /m=application/);
        }

        a.send({ case: 'ping', value: 1234n });
        assert.equal(typeof (await a.next('pong')), 'bigint');
        a.send({ case: 'pingReq', value: new lk.Ping({ timestamp: 777n, rtt: 5n }) });
        const pongResp = await a.next('pongResp');
        assert.equal(pongResp.lastPingTimestamp, 777n);
        assert.ok(pongResp.timestamp > 0n);

        const b = await SignalClient.connect(server.url, await server.token('bob', {}, { metadata: '{"role":"student"}' }), { v1 });
        const bJoin = await b.next('join');
        assert.deepEqual(bJoin.otherParticipants.map((p) => p.identity), ['alice']);
        const joined = await a.next('update');
        assert.equal(joined.participants[0].identity, 'bob');
        assert.equal(joined.participants[0].metadata, '{"role":"student"}');

        b.send({ case: 'leave', value: new lk.LeaveRequest({ reason: lk.DisconnectReason.CLIENT_INITIATED }) });
        const left = await a.next('update');
        assert.equal(left.participants[0].identity, 'bob');
        assert.equal(left.participants[0].state, lk.ParticipantInfo_State.DISCONNECTED);
        await a.close();
    }
});

test('data channel style follows the client protocol: negotiated for 18 and up on v1 only', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const announced = async (identity, protocol, v1) => {
        const opts = v1 ? { request: { clientInfo: new lk.ClientInfo({ sdk: lk.ClientInfo_SDK.JS, protocol }) } }
            : { v1: false, query: { protocol: String(protocol) } };
        const c = await SignalClient.connect(server.url, await server.token(identity), opts);
        const p = (await c.next('join')).serverInfo.protocol;
        await c.close();
        return p;
    };
    assert.equal(await announced('js', 18, true), 18);
    assert.ok((await announced('rust', 17, true)) < 18);
    assert.ok((await announced('js-rtc', 18, false)) < 18);
});

test('v1 switched off: upgrade and validate answer 404, /rtc still serves', async (t) => {
    const server = await startRoom(['--no-v1']);
    t.after(() => server.stop());
    const token = await server.token('alice');
    await assert.rejects(SignalClient.connect(server.url, token), (e) => e.status === 404);
    assert.equal((await fetch(`${server.httpUrl}/rtc/v1/validate?access_token=${token}`)).status, 404);
    assert.equal((await fetch(`${server.httpUrl}/rtc/validate?access_token=${token}`)).status, 200);
    const c = await SignalClient.connect(server.url, token, { v1: false });
    assert.equal((await c.next('join')).subscriberPrimary, true);
    await c.close();
});

test('a refused upgrade says why', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    await assert.rejects(SignalClient.connect(server.url, await server.token('alice', {}, { ttl: -100 })),
        (e) => e.status === 401 && e.body === 'token has expired');
    await assert.rejects(SignalClient.connect(server.url, 'x.y.z'), (e) => e.status === 401);
});

const upgradeRequest = (path) => Buffer.from(`GET ${path} HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n`
    + 'Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n');

// Writes an upgrade request for `path`, reads until `until` is seen in the answer ('' reads
// nothing), then resets the connection.
function upgradeAndReset(server, path, until) {
    return new Promise((resolve, reject) => {
        const socket = net.connect(server.port, '127.0.0.1');
        let answer = '';
        const reset = () => {
            socket.resetAndDestroy();
            resolve(answer);
        };
        socket.on('error', reject);
        socket.on('connect', () => {
            socket.write(upgradeRequest(path));
            if (!until) reset();
        });
        socket.on('data', (d) => {
            answer += d.toString('latin1');
            if (until && answer.includes(until)) reset();
        });
    });
}

test('a client that breaks off or misbehaves during the upgrade takes only itself down', async (t) => {
    const server = await startRoom(['--no-v1']);
    t.after(() => server.stop());
    const stillServes = async () => {
        assert.equal(server.proc.exitCode, null, server.log);
        const c = await SignalClient.connect(server.url, await server.token('alice'), { v1: false });
        await c.next('join');
        await c.close();
    };
    const rtc = async (who) => `/rtc?access_token=${await server.token(who)}`;
    const cases = [
        ['refused, reset before the answer', async () => `/rtc/v1?access_token=${await server.token('a')}`, ''],
        ['refused, reset after the answer', async () => `/rtc/v1?access_token=${await server.token('b')}`, 'not found'],
        ['bad token, reset after the answer', async () => '/rtc?access_token=x.y.z', 'malformed token'],
        ['accepted, reset at once', () => rtc('c'), ''],
        ['accepted, reset after the switch', () => rtc('d'), '101'],
    ];
    for (const [name, path, until] of cases) {
        await t.test(name, async () => {
            await upgradeAndReset(server, await path(), until);
            await new Promise((r) => setTimeout(r, 100));
            await stillServes();
        });
    }
    await t.test('a crowd whose every socket sends an oversized frame while its join waits', async () => {
        // A binary frame whose header claims 2 MiB, past what a signal message may be.
        const oversized = Buffer.from([0x82, 0xff, 0, 0, 0, 0, 0, 0x20, 0, 0, 1, 2, 3, 4]);
        const sockets = [];
        for (let i = 0; i < 20; i++) {
            const path = await rtc(`crowd-${i}`);
            const socket = net.connect(server.port, '127.0.0.1');
            socket.on('error', () => {});
            socket.on('connect', () => socket.write(Buffer.concat([upgradeRequest(path), oversized])));
            // Each is switched, then sent a close frame (0x88) for its frame.
            let answer = Buffer.alloc(0);
            sockets.push(new Promise((r) => {
                socket.on('close', r);
                socket.on('data', (d) => {
                    answer = Buffer.concat([answer, d]);
                    const body = answer.indexOf('\r\n\r\n');
                    if (body >= 0 && answer.subarray(body + 4).includes(0x88)) socket.destroy();
                });
            }));
        }
        await Promise.all(sockets);
        await stillServes();
    });
});

test('the first peer offer is answered with its id, and data relays stamped with the sender', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const alice = await DataPeer.join(server.url, await server.token('alice'));
    const bob = await DataPeer.join(server.url, await server.token('bob'));
    const carol = await DataPeer.join(server.url, await server.token('carol'));
    const mute = await DataPeer.join(server.url, await server.token('mute', { canPublishData: false }));
    t.after(() => Promise.all([alice, bob, carol, mute].map((p) => p.close())));

    // Forged sender fields are replaced by the token's identity and sid.
    alice.send(userPacket('hi all', { participantIdentity: 'carol', participantSid: 'PA_forged', topic: 'chat' }));
    await until(() => bob.received.length && carol.received.length && mute.received.length, 'broadcast');
    for (const peer of [bob, carol]) {
        const got = peer.received[0];
        assert.equal(got.kind, 'reliable');
        assert.equal(got.packet.participantIdentity, 'alice');
        assert.equal(got.packet.participantSid, alice.joinResponse.participant.sid);
        assert.equal(got.packet.value.value.participantIdentity, 'alice');
        assert.equal(got.packet.value.value.participantSid, alice.joinResponse.participant.sid);
        assert.equal(got.packet.value.value.topic, 'chat');
    }
    assert.equal(alice.received.length, 0, 'the sender does not get its own packet');

    // Destinations by identity (packet-level and user-level) and by sid; the lossy channel stays lossy.
    alice.send(userPacket('to bob', { destinationIdentities: ['bob'] }));
    alice.send(new lk.DataPacket({ destinationIdentities: ['carol'], value: userPacket('to carol').value }));
    alice.send(userPacket('to carol by sid', { destinationSids: [carol.joinResponse.participant.sid] }), 'lossy');
    await until(() => texts(bob).includes('to bob') && texts(carol).includes('to carol by sid'), 'directed data');
    await new Promise((r) => setTimeout(r, 200));
    assert.deepEqual(texts(bob), ['hi all', 'to bob']);
    assert.deepEqual(texts(carol), ['hi all', 'to carol', 'to carol by sid']);
    assert.equal(carol.received[2].kind, 'lossy');
    assert.equal(carol.received[2].packet.kind, lk.DataPacket_Kind.LOSSY);

    // No canPublishData: nothing of it reaches anyone, though it still receives.
    mute.send(userPacket('should not pass'));
    await until(() => /mute: data dropped, no canPublishData/.test(server.log), 'the server dropping mute\'s packet');
    assert.ok(!texts(bob).includes('should not pass'));
    assert.deepEqual(texts(mute), ['hi all']);
});

test('a packet that speaks for somebody else inside is not relayed', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const alice = await DataPeer.join(server.url, await server.token('alice'));
    const bob = await DataPeer.join(server.url, await server.token('bob'));
    t.after(() => Promise.all([alice, bob].map((p) => p.close())));
    const transcription = (of, text) => new lk.DataPacket({ value: { case: 'transcription', value: new lk.Transcription({
        transcribedParticipantIdentity: of, trackId: 'TR_x', segments: [new lk.TranscriptionSegment({ id: 's', text, final: true })] }) } });
    // Sent in order on the reliable channel: once the last arrives, every one before it was handled.
    for (const packet of [
        transcription('bob', 'words put in bob\'s mouth'),
        transcription('alice', 'alice\'s own words'),
        new lk.DataPacket({ value: { case: 'speaker', value: new lk.ActiveSpeakerUpdate({
            speakers: [new lk.SpeakerInfo({ sid: bob.joinResponse.participant.sid, level: 1, active: true })] }) } }),
        new lk.DataPacket({ value: { case: 'metrics', value: new lk.MetricsBatch({ strData: ['bob'] }) } }),
        new lk.DataPacket({ value: { case: 'chatMessage', value: new lk.ChatMessage({ id: 'c1', message: 'hello' }) } }),
        userPacket('last'),
    ]) alice.send(packet);
    await until(() => bob.received.some((r) => r.packet.value.case === 'user'), 'the last packet');
    assert.deepEqual(bob.received.map((r) => r.packet.value.case), ['transcription', 'chatMessage', 'user']);
    const [own] = bob.received;
    assert.equal(own.packet.value.value.transcribedParticipantIdentity, 'alice');
    assert.equal(own.packet.value.value.segments[0].text, 'alice\'s own words');
    assert.ok(bob.received.every((r) => r.packet.participantIdentity === 'alice'));
    assert.match(server.log, /alice: dropped a transcription naming somebody else/);
});

test('a malformed or oversized signal message closes only that socket', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const a = await SignalClient.connect(server.url, await server.token('alice'));
    await a.next('join');
    for (const [who, bytes] of [['bob', Buffer.from([0xff, 0xff, 0xff, 0x0f, 0x01])], ['carol', Buffer.alloc((1 << 20) + 16)]]) {
        const c = await SignalClient.connect(server.url, await server.token(who));
        await c.next('join');
        c.ws.send(bytes);
        const closed = await c.closed;
        assert.ok([1007, 1009].includes(closed.code), `close code ${closed.code}`);
    }
    await until(() => /bob: malformed signal message/.test(server.log) && /carol: signal socket error/.test(server.log), 'log lines');
    a.send({ case: 'ping', value: 1n });
    await a.next('pong');
    await a.close();
});

test('rejoin under the same identity replaces the old participant; unknown resume asks for a rejoin', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const watcher = await SignalClient.connect(server.url, await server.token('watcher'));
    await watcher.next('join');
    const issued = Math.floor(Date.now() / 1000);
    const first = await SignalClient.connect(server.url, server.tokenIssuedAt('alice', issued - 10));
    const firstSid = (await first.next('join')).participant.sid;
    await watcher.next('update');
    // A newer grant (another device, or the app back after a crash) takes the seat.
    const second = await SignalClient.connect(server.url, server.tokenIssuedAt('alice', issued));
    const secondJoin = await second.next('join');
    assert.notEqual(secondJoin.participant.sid, firstSid);
    const leave = await first.next('leave');
    assert.equal(leave.reason, lk.DisconnectReason.DUPLICATE_IDENTITY);
    // The watcher hears of both, in one update or two.
    const seen = new Map();
    await watcher.nextWhere('update', (u) => {
        for (const p of u.participants) seen.set(p.sid, p.state);
        return seen.has(firstSid) && seen.has(secondJoin.participant.sid);
    });
    assert.equal(seen.get(firstSid), lk.ParticipantInfo_State.DISCONNECTED);
    assert.notEqual(seen.get(secondJoin.participant.sid), lk.ParticipantInfo_State.DISCONNECTED);

    const stale = await SignalClient.connect(server.url, await server.token('alice'), {
        request: { reconnect: true, participantSid: 'PA_unknown' } });
    const rejoin = await stale.next('leave');
    assert.equal(rejoin.action, lk.LeaveRequest_Action.RECONNECT);
    assert.equal(rejoin.canReconnect, true);
    // Without --resume a known participant is asked to rejoin in full too.
    const resuming = await SignalClient.connect(server.url, await server.token('alice'), {
        request: { reconnect: true, participantSid: secondJoin.participant.sid } });
    assert.equal((await resuming.next('leave')).action, lk.LeaveRequest_Action.RECONNECT);
    // Resuming someone else's sid is refused the same way.
    const thief = await SignalClient.connect(server.url, await server.token('mallory'), {
        request: { reconnect: true, participantSid: secondJoin.participant.sid } });
    assert.equal((await thief.next('leave')).action, lk.LeaveRequest_Action.RECONNECT);
    await Promise.all([watcher.close(), second.close()]);
});

test('resume keeps the participant; a lost socket without resume times out', async (t) => {
    const server = await startRoom(['--departure-timeout', '0.5', '--resume']);
    t.after(() => server.stop());
    const watcher = await SignalClient.connect(server.url, await server.token('watcher'));
    await watcher.next('join');
    const a = await SignalClient.connect(server.url, await server.token('alice'));
    const sid = (await a.next('join')).participant.sid;
    await watcher.next('update');
    a.ws.terminate();
    const resumed = await SignalClient.connect(server.url, await server.token('alice'), {
        request: { reconnect: true, participantSid: sid, reconnectReason: lk.ReconnectReason.RR_SIGNAL_DISCONNECTED } });
    const reconnect = await resumed.next('reconnect');
    assert.ok(reconnect.serverInfo);
    await new Promise((r) => setTimeout(r, 800));
    assert.ok(!watcher.messages.some((m) => m.case === 'update'), 'a resumed participant does not leave');
    resumed.ws.terminate();
    const gone = await watcher.next('update', 3000);
    assert.equal(gone.participants[0].state, lk.ParticipantInfo_State.DISCONNECTED);
    await watcher.close();
});

// A participant's join response; it leaves at once, and `witness` hears of it.
async function joinAndLeave(server, identity, witness) {
    const c = await SignalClient.connect(server.url, await server.token(identity), { v1: false });
    const join = await c.next('join');
    c.send({ case: 'leave', value: new lk.LeaveRequest({ reason: lk.DisconnectReason.CLIENT_INITIATED }) });
    await witness.signal.nextWhere('update', (u) => u.participants.some((p) => p.identity === identity
        && p.state === lk.ParticipantInfo_State.DISCONNECTED));
    await c.close();
    return join;
}

test('server API: list, update, mute, send data as the service, remove', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
    const alice = await DataPeer.join(server.url, await server.token('alice'));
    const bob = await DataPeer.join(server.url, await server.token('bob'));
    t.after(() => Promise.all([alice.close(), bob.close()]));

    assert.deepEqual((await api.listParticipants('lesson')).map((p) => p.identity).sort(), ['alice', 'bob']);
    assert.deepEqual(await api.listParticipants('empty-room'), []);

    // Someone joins and leaves before the changes below: the seats as they were went into a join response.
    await joinAndLeave(server, 'zed', alice);

    const updated = await api.updateParticipant('lesson', 'bob', { metadata: '{"hand":true}', name: 'Bob B' });
    assert.equal(updated.metadata, '{"hand":true}');
    await alice.signal.nextWhere('update', (u) => u.participants.some((p) => p.identity === 'bob' && p.name === 'Bob B'));

    alice.signal.send({ case: 'addTrack', value: new lk.AddTrackRequest({ cid: 'mic', type: lk.TrackType.AUDIO,
        source: lk.TrackSource.MICROPHONE }) });
    const published = await alice.signal.next('trackPublished');
    assert.equal(published.cid, 'mic');
    const muted = await api.mutePublishedTrack('lesson', 'alice', published.track.sid, true);
    assert.equal(muted.muted, true);
    const muteMsg = await alice.signal.next('mute');
    assert.equal(muteMsg.sid, published.track.sid);
    await assert.rejects(api.mutePublishedTrack('lesson', 'alice', 'TR_none', true), /not found/);

    // A newcomer's join response shows each seat as it is now, the changes above included.
    const seen = new Map((await joinAndLeave(server, 'carol', alice)).otherParticipants.map((p) => [p.identity, p]));
    const listed = new Map((await api.listParticipants('lesson')).map((p) => [p.identity, p]));
    assert.deepEqual([...seen.keys()].sort(), ['alice', 'bob']);
    for (const [identity, p] of seen) {
        assert.equal(p.version, listed.get(identity).version, `${identity}'s version`);
        assert.equal(p.metadata, listed.get(identity).metadata);
    }
    assert.equal(seen.get('bob').name, 'Bob B');
    assert.deepEqual(seen.get('alice').tracks.map((tr) => [tr.sid, tr.muted]), [[published.track.sid, true]]);

    await api.sendData('lesson', Buffer.from('from the service'), lk.DataPacket_Kind.RELIABLE, { topic: 'notice' });
    await until(() => texts(alice).length && texts(bob).length, 'service data');
    for (const peer of [alice, bob]) {
        const p = peer.received[0].packet;
        assert.equal(p.participantIdentity, '');
        assert.equal(p.participantSid, '');
        assert.equal(p.value.value.participantIdentity, '');
        assert.equal(p.value.value.topic, 'notice');
    }
    await api.sendData('lesson', Buffer.from('only bob'), lk.DataPacket_Kind.RELIABLE, { destinationIdentities: ['bob'] });
    await until(() => texts(bob).includes('only bob'), 'directed service data');

    await api.removeParticipant('lesson', 'bob');
    assert.equal((await bob.signal.next('leave')).reason, lk.DisconnectReason.PARTICIPANT_REMOVED);
    assert.deepEqual((await api.listParticipants('lesson')).map((p) => p.identity), ['alice']);
    await assert.rejects(api.removeParticipant('lesson', 'bob'), /not found/);
});

test('server API refuses tokens without roomAdmin for that room', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const call = async (token, body) => fetch(`${server.httpUrl}/twirp/livekit.RoomService/ListParticipants`, {
        method: 'POST', headers: { 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) },
        body: JSON.stringify(body) });
    assert.equal((await call(null, { room: 'lesson' })).status, 401);
    assert.equal((await call(await server.token('svc', { roomJoin: false }), { room: 'lesson' })).status, 403);
    assert.equal((await call(await server.token('svc', { roomAdmin: true }, { room: 'other' }), { room: 'lesson' })).status, 403);
    assert.equal((await call(await server.token('svc', { roomAdmin: true }, { secret: 'not-the-secret-0123456789' }), { room: 'lesson' })).status, 401);
    const ok = await call(await server.token('svc', { roomAdmin: true, roomJoin: false }), { room: 'lesson' });
    assert.equal(ok.status, 200);
    assert.deepEqual(await ok.json(), {});
    const bad = await fetch(`${server.httpUrl}/twirp/livekit.RoomService/ListParticipants`, { method: 'POST',
        headers: { 'content-type': 'application/json', authorization: `Bearer ${await server.token('svc', { roomAdmin: true, roomJoin: false })}` },
        body: '{not json' });
    assert.equal(bad.status, 400);
});

test('a camera nobody watches is released to its publisher, and asked for again when watched', { timeout: 60000 }, async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const alice = new LightParticipant(0);
    const bob = new LightParticipant(1);
    t.after(() => Promise.all([alice.close(), bob.close()]));
    const updates = [];
    alice.onOther = (m) => { if (m.case === 'subscribedQualityUpdate') updates.push(m.value); };
    const start = performance.now();
    const clock = setInterval(() => { for (const p of [alice, bob]) p.tick(performance.now() - start); }, 5);
    t.after(() => clearInterval(clock));
    await alice.join(server.url, await server.token('alice'));
    await bob.join(server.url, await server.token('bob'));
    const bobFrames = () => bob.counts().frames;
    await until(() => bobFrames() > 10, 'alice\'s camera at bob', 20000);
    const cam = alice.trackSids.cam;
    const enabled = (u) => u.subscribedCodecs[0].qualities.filter((q) => q.enabled).map((q) => q.quality);

    // Bob receives the camera, so it is wanted: any update so far (a slow join) ends with it asked for.
    const last = () => updates[updates.length - 1];
    if (updates.length) assert.deepEqual(enabled(last()), [lk.VideoQuality.HIGH]);
    const told = updates.length;
    bob.signal.send({ case: 'trackSetting', value: new lk.UpdateTrackSettings({ trackSids: [cam], disabled: true }) });
    const released = await until(() => updates.slice(told).find((u) => u.trackSid === cam), 'the release', 10000);
    assert.deepEqual(enabled(released), []);
    assert.equal(released.subscribedCodecs[0].codec, 'vp8');
    assert.deepEqual(released.subscribedQualities.map((q) => q.enabled), [false]);

    bob.signal.send({ case: 'trackSetting', value: new lk.UpdateTrackSettings({ trackSids: [cam], disabled: false,
        quality: lk.VideoQuality.HIGH }) });
    const asked = await until(() => updates.slice(told + 1).find((u) => u.trackSid === cam), 'the layer asked for again', 2000);
    assert.deepEqual(enabled(asked), [lk.VideoQuality.HIGH]);
    const before = bobFrames();
    await until(() => bobFrames() > before + 10, 'alice\'s camera at bob again', 10000);
    assert.equal(updates.length, told + 2, 'one release, one request');
    assert.deepEqual(alice.errors.concat(bob.errors), []);
});

test('a newcomer is told who is speaking now, and then when that changes', { timeout: 60000 }, async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    // 10 dB under full scale, held steady: once the server's smoothed level is near it, no change is sent.
    const alice = new LightParticipant(0, { audioLevel: 10 });
    const start = performance.now();
    const clock = setInterval(() => alice.tick(performance.now() - start), 5);
    const pings = setInterval(() => alice.ping(), 2000);
    t.after(async () => {
        clearInterval(clock);
        clearInterval(pings);
        await alice.close();
    });
    const bob = await SignalClient.connect(server.url, await server.token('bob'));
    await bob.next('join');
    await alice.join(server.url, await server.token('alice'));
    const aliceSid = (await bob.nextWhere('update', (u) => u.participants.some((p) => p.identity === 'alice')))
        .participants.find((p) => p.identity === 'alice').sid;
    const level = 10 ** (-10 / 20);
    // The second step of the rise: the step after it is too small to be sent.
    await bob.nextWhere('speakersChanged', (s) => s.speakers.some((x) => x.sid === aliceSid && x.active
        && x.level > level - 0.1), 20000);

    for (const v1 of [true, false]) {
        const who = v1 ? 'carol' : 'dave';
        const late = await SignalClient.connect(server.url, await server.token(who), { v1 });
        await late.next('join');
        const told = await late.next('speakersChanged', 3000).catch((e) => assert.fail(`${who}: ${e.message}`));
        assert.deepEqual(told.speakers.map((s) => [s.sid, s.active]), [[aliceSid, true]], who);
        assert.ok(Math.abs(told.speakers[0].level - level) < 0.1, `${who}: told level ${told.speakers[0].level}`);
        await late.close();
    }
    // And the newcomer hears when she stops.
    const late = await SignalClient.connect(server.url, await server.token('erin'));
    await late.next('join');
    await late.nextWhere('speakersChanged', (s) => s.speakers.some((x) => x.sid === aliceSid && x.active));
    alice.audioLevel = 127;
    await late.nextWhere('speakersChanged', (s) => s.speakers.some((x) => x.sid === aliceSid && !x.active), 10000);
    await Promise.all([late.close(), bob.close()]);
});

test('connections that never finish their upgrade are cut after the upgrade timeout; whole ones are served', async (t) => {
    const server = await startRoom(['--upgrade-timeout', '1']);
    t.after(() => server.stop());
    const path = `/rtc?access_token=${await server.token('mallory')}&protocol=16&sdk=js`;
    const head = upgradeRequest(path).toString();
    // What each sends of its upgrade before it stops, or goes on sending too slowly to finish.
    const kinds = [
        ['nothing', (s) => s],
        ['the request line only', (s) => s.write(head.slice(0, head.indexOf('\r\n') + 2))],
        ['all but the blank line', (s) => s.write(head.slice(0, -2))],
        ['a byte every 50 ms', (s) => {
            let i = 0;
            const timer = setInterval(() => s.write(head[i++ % (head.length - 2)]), 50);
            s.on('close', () => clearInterval(timer));
        }],
    ];
    const cut = [];
    for (const [kind, send] of kinds) {
        for (let i = 0; i < 25; i++) {
            const socket = net.connect(server.port, '127.0.0.1');
            const opened = Date.now();
            socket.on('error', () => {});
            socket.on('connect', () => send(socket));
            // Read, so the server's 408 before it closes does not hold the close back.
            socket.resume();
            cut.push(new Promise((resolve) => socket.on('close', () => resolve([kind, Date.now() - opened]))));
            t.after(() => socket.destroy());
        }
    }
    // Served while the half-sent ones are held: a join, and a validate call.
    const alice = await SignalClient.connect(server.url, await server.token('alice'));
    await alice.next('join');
    assert.equal((await fetch(`${server.httpUrl}/rtc/validate?access_token=${await server.token('bob')}`)).status, 200);
    const timings = await Promise.race([Promise.all(cut),
        new Promise((resolve) => setTimeout(resolve, 10000, null).unref())]);
    assert.ok(timings, 'half-sent upgrades still open 10 s after they began');
    for (const [kind, ms] of timings) assert.ok(ms < 4000, `${kind}: cut after ${ms} ms`);
    // The whole one, open since before them, is still served.
    alice.send({ case: 'ping', value: BigInt(Date.now()) });
    await alice.next('pong');
    await alice.close();
});

// A crowd of connections that send nothing, more than the server lets wait at once: the oldest
// give way as more come, the rest go at the timeout, and the server's descriptors stay bounded
// while an honest join goes through among them.
test('silent connections are bounded and cut from when they open; a join among them is served', async (t) => {
    const bound = 200;
    const server = await startRoom(['--upgrade-timeout', '3', '--max-pending-connections', String(bound)]);
    t.after(() => server.stop());
    const descriptors = () => fs.readdirSync(`/proc/${server.proc.pid}/fd`).length;
    const idle = descriptors();
    const sockets = [];
    const closedAt = [];
    const open = (n) => Promise.all(Array.from({ length: n }, () => new Promise((resolve) => {
        const socket = net.connect(server.port, '127.0.0.1');
        const i = sockets.push(socket) - 1;
        socket.on('error', () => {});
        socket.on('connect', resolve);
        socket.on('close', () => { closedAt[i] = Date.now(); resolve(); });
        socket.resume();
    })));
    t.after(() => { for (const s of sockets) s.destroy(); });
    const opened = Date.now();
    await open(bound);
    let most = 0;
    const watch = setInterval(() => { most = Math.max(most, descriptors()); }, 20);
    t.after(() => clearInterval(watch));
    // The first of the crowd give way to the next ones at once, not at the timeout.
    await open(3 * bound);
    await until(() => closedAt.filter(Boolean).length >= 2 * bound, 'the oldest silent connections closed', 2000);
    const alice = await SignalClient.connect(server.url, await server.token('alice'));
    await alice.next('join');
    await until(() => closedAt.filter(Boolean).length === sockets.length, 'every silent connection closed', 8000,
        () => `${closedAt.filter(Boolean).length} of ${sockets.length}`);
    clearInterval(watch);
    const last = Math.max(...closedAt) - opened;
    assert.ok(last < 3000 + 2500, `the last silent connection closed ${last} ms after the crowd began`);
    assert.ok(most <= idle + bound + 50, `${most} descriptors at most, ${idle} idle, ${bound} let wait`);
    // The join made among them is whole.
    alice.send({ case: 'ping', value: BigInt(Date.now()) });
    await alice.next('pong');
    await alice.close();
});

// The UDP sockets a process holds: its socket descriptors that this namespace's UDP table lists.
function udpSocketsOf(pid) {
    const inodes = new Set();
    for (const table of ['/proc/net/udp', '/proc/net/udp6']) {
        let text = '';
        try {
            text = fs.readFileSync(table, 'utf8');
        } catch {
            continue;
        }
        for (const line of text.split('\n').slice(1)) {
            const inode = line.trim().split(/\s+/)[9];
            if (inode) inodes.add(inode);
        }
    }
    let n = 0;
    for (const fd of fs.readdirSync(`/proc/${pid}/fd`)) {
        let target = '';
        try {
            target = fs.readlinkSync(`/proc/${pid}/fd/${fd}`);
        } catch {
            continue;
        }
        const m = /^socket:\[(\d+)\]$/.exec(target);
        if (m && inodes.has(m[1])) n++;
    }
    return n;
}

test('rooms that closed let go of their connections\' sockets', { timeout: 90000 }, async (t) => {
    // A client that closes its socket is gone after half a second.
    const server = await startRoom(['--departure-timeout', '0.5']);
    t.after(() => server.stop());
    const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
    const before = udpSocketsOf(server.proc.pid);
    for (const room of ['lesson-1', 'lesson-2', 'lesson-3']) {
        // Two who publish and watch each other; one leaves first, so the other's connection is
        // negotiated again before it leaves too.
        const pair = [new LightParticipant(0), new LightParticipant(1)];
        const start = performance.now();
        const clock = setInterval(() => { for (const p of pair) p.tick(performance.now() - start); }, 5);
        try {
            await pair[0].join(server.url, await server.token('alice', {}, { room }));
            await pair[1].join(server.url, await server.token('bob', {}, { room }));
            await until(() => pair.every((p) => p.counts().audioPackets > 10 && p.counts().frames > 2),
                `${room}: each gets the other's media`, 20000, () => JSON.stringify(pair.map((p) => p.counts())));
            await pair[0].close();
            await until(async () => (await api.listParticipants(room)).length === 1, `${room}: alice left`);
            await until(() => pair[1].offers >= 2, `${room}: bob's connection negotiated again`, 10000);
        } finally {
            clearInterval(clock);
            await Promise.all(pair.map((p) => p.close()));
        }
        await until(async () => (await api.listParticipants(room)).length === 0, `${room}: bob left`);
    }
    await until(() => udpSocketsOf(server.proc.pid) <= before, 'the server back to its own sockets', 10000,
        () => `${udpSocketsOf(server.proc.pid)} UDP sockets, ${before} before the rooms`);
});
