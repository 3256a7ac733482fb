'use strict';
// One room with LiveKit's own clients: livekit-client in chromium and @livekit/rtc-node.
// They must see each other join and leave, exchange data both ways, get the service's packets
// with no sender, and come back after the server restarts or a signal socket is cut.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const rtc = require('@livekit/rtc-node');
const { RoomServiceClient } = require('livekit-server-sdk');
const { DataPacket_Kind, ParticipantInfo_State } = require('@livekit/protocol');
const { startRoom, until } = require('./lib/harness');
const { Browser } = require('./lib/browser');

const joinTimes = [];

class NodeClient {
    constructor(identity) {
        this.identity = identity;
        this.room = new rtc.Room();
        this.events = [];
        this.room.on(rtc.RoomEvent.ParticipantConnected, (p) => this.events.push({ type: 'joined', identity: p.identity }));
        this.room.on(rtc.RoomEvent.ParticipantDisconnected, (p) => this.events.push({ type: 'left', identity: p.identity }));
        this.room.on(rtc.RoomEvent.DataReceived, (payload, p, kind, topic) => this.events.push({ type: 'data',
            text: Buffer.from(payload).toString(), from: p ? p.identity : null, topic }));
    }
    async join(url, token) {
        const t0 = performance.now();
        await this.room.connect(url, token, { autoSubscribe: true });
        return performance.now() - t0;
    }
    others() { return [...this.room.remoteParticipants.values()].map((p) => p.identity).sort(); }
    send(text, opts) { return this.room.localParticipant.publishData(Buffer.from(text), opts); }
    received() { return this.events.filter((e) => e.type === 'data'); }
    leave() { return this.room.disconnect(); }
}

class WebClient {
    constructor(identity, page) {
        this.identity = identity;
        this.page = page;
    }
    async join(url, token) { return (await this.page.evaluate((u, t) => join(u, t), url, token)).ms; }
    others() { return this.page.evaluate(() => others()); }
    send(text, opts) { return this.page.evaluate((x, o) => send(x, o), text, opts); }
    async received() { return (await this.page.evaluate(() => events)).filter((e) => e.type === 'data'); }
    async events() { return this.page.evaluate(() => events); }
    leave() { return this.page.evaluate(() => leave()); }
    cutSocket() { return this.page.evaluate(() => room.simulateScenario('signal-reconnect')); }
}

const hasText = async (client, text, from) => (await client.received()).some((e) => e.text === text && e.from === from);

async function exchange(clients, tag) {
    for (const c of clients) await c.send(`${tag} from ${c.identity}`, { reliable: true, topic: tag });
    for (const c of clients) {
        for (const o of clients) {
            if (o === c) continue;
            await until(() => hasText(c, `${tag} from ${o.identity}`, o.identity), `${c.identity} gets ${tag} from ${o.identity}`);
        }
    }
}

async function meeting(t, args) {
    const server = await startRoom(['--departure-timeout', '3', ...args]);
    const browser = await Browser.launch();
    t.after(async () => {
        await browser.close();
        await server.stop();
    });
    const web = new WebClient('web', await browser.page());
    const node = new NodeClient('node');
    const label = args.includes('--no-v1') ? '/rtc' : '/rtc/v1';
    joinTimes.push([`livekit-client ${label}`, await web.join(server.url, await server.token('web'))]);
    joinTimes.push([`rtc-node ${label}`, await node.join(server.url, await server.token('node'))]);
    const clients = [web, node];

    await until(async () => (await web.others()).includes('node') && node.others().includes('web'), 'both see each other');
    await until(async () => (await web.events()).some((e) => e.type === 'joined' && e.identity === 'node'), 'web joined event');
    await exchange(clients, 'hello');

    // Directed data reaches only its destination.
    const late = await browser.page();
    const third = new WebClient('third', late);
    await third.join(server.url, await server.token('third'));
    await node.send('just web', { reliable: true, destination_identities: ['web'], topic: 'direct' });
    await until(() => hasText(web, 'just web', 'node'), 'directed data');
    await new Promise((r) => setTimeout(r, 200));
    assert.equal(await hasText(third, 'just web', 'node'), false);
    await third.leave();
    await until(async () => !(await web.others()).includes('third') && !node.others().includes('third'), 'third left');
    assert.ok(node.events.some((e) => e.type === 'left' && e.identity === 'third'));

    // The service speaks through the server API: everyone receives it with no sender.
    const api = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
    await api.sendData('lesson', Buffer.from('notice'), DataPacket_Kind.RELIABLE, { topic: 'service' });
    for (const c of clients) await until(() => hasText(c, 'notice', null), `${c.identity} gets the service's packet`);

    // A cut signal socket resumes; data flows again.
    const reconnects = async () => (await web.events()).filter((e) => e.type === 'reconnected').length;
    const before = await reconnects();
    await web.cutSocket();
    await until(async () => (await reconnects()) > before, 'web reconnected after the cut', 30000);
    await until(async () => (await api.listParticipants('lesson')).filter((p) => p.state === ParticipantInfo_State.ACTIVE).length === 2
        && (await web.others()).includes('node') && node.others().includes('web'), 'both active after the cut');
    await exchange(clients, 'after-cut');

    // The server dies and comes back on the same port: both rejoin and meet again.
    await server.restart();
    const api2 = new RoomServiceClient(server.httpUrl, server.keys.key, server.keys.secret);
    await until(async () => (await api2.listParticipants('lesson').catch(() => []))
        .filter((p) => p.state === ParticipantInfo_State.ACTIVE).length === 2, 'both rejoined after restart', 30000);
    await until(async () => (await web.page.evaluate(() => room.state)) === 'connected'
        && node.room.connectionState === rtc.ConnectionState.CONN_CONNECTED, 'both connected', 30000);
    await until(async () => (await web.others()).includes('node') && node.others().includes('web'), 'both see each other again');
    await exchange(clients, 'after-restart');

    await node.leave();
    await until(async () => (await web.events()).some((e) => e.type === 'left' && e.identity === 'node'), 'web sees node leave');
    await web.leave();
}

test('livekit-client and rtc-node on /rtc/v1', (t) => meeting(t, []));
test('livekit-client and rtc-node with v1 switched off', (t) => meeting(t, ['--no-v1']));

test.after(async () => {
    await rtc.dispose();
    for (const [who, ms] of joinTimes) console.log(`join time ${who}: ${ms.toFixed(0)} ms`);
});
