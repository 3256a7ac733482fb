'use strict';
// A livekit-client page that sends reliable data far faster than its budget is held back in its
// own send buffer: every message arrives, in order, and nobody is asked to rejoin. At the room's
// pace this takes over three minutes: /rtc/v1 runs by default, TANDRO_HOLD_PATH=/rtc runs the other.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const rtc = require('@livekit/rtc-node');
const { startRoom, until, disconnectWithin } = require('./lib/harness');
const { Browser } = require('./lib/browser');

// Messages past what a window of the server's association holds (about 1 MB), many times over
// what the room relays at once (200 packets, then 50 a second).
const kCount = 10000;
const kPad = 200;

for (const [path_, args] of [['/rtc/v1', []], ['/rtc', ['--no-v1']]].filter(([p]) => p === (process.env.TANDRO_HOLD_PATH ?? '/rtc/v1'))) {
    test(`a livekit-client sender's ${kCount} reliable messages all arrive in order on ${path_}`,
        { timeout: 360000 }, async (t) => {
            const server = await startRoom(args);
            const browser = await Browser.launch();
            t.after(async () => {
                await browser.close();
                await server.stop();
            });
            const receiver = new rtc.Room();
            t.after(() => disconnectWithin(receiver));
            const got = [];
            receiver.on(rtc.RoomEvent.DataReceived, (payload, _p, _kind, topic) => {
                if (topic === 'bulk') got.push(Number(Buffer.from(payload).toString().replace(/\.+$/, '')));
            });
            await receiver.connect(server.url, await server.token('receiver'), { autoSubscribe: false });
            const page = await browser.page();
            await page.evaluate((u, tk) => join(u, tk), server.url, await server.token('sender'));
            await until(async () => (await page.evaluate(() => others())).includes('receiver'), 'the sender sees the receiver');

            // Every send at once, as a page flushing its history does; each resolves once the
            // client's buffer has taken it.
            const sent = page.evaluate(async (n, pad) => {
                const enc = new TextEncoder();
                const sends = [];
                for (let i = 0; i < n; i++) {
                    sends.push(room.localParticipant.publishData(enc.encode(String(i).padEnd(pad, '.')),
                        { reliable: true, topic: 'bulk' }));
                }
                await Promise.all(sends);
                return n;
            }, kCount, kPad);
            await until(() => got.length >= kCount, `all ${kCount} messages`, 300000,
                () => `${got.length} arrived; server: ${server.log.slice(-2000)}`);
            assert.equal(await sent, kCount);
            const order = got;
            const firstWrong = order.findIndex((v, i) => v !== i);
            assert.equal(firstWrong, -1, `message ${firstWrong} is ${order[firstWrong]}`);
            assert.equal(order.length, kCount);
            // Held back, never asked back: the page went through no reconnection.
            const events = await page.evaluate(() => events.map((e) => e.type));
            assert.ok(!events.some((e) => /reconnect|disconnected/i.test(e)), `the page saw ${events.join(', ')}`);
            assert.doesNotMatch(server.log, /asked to rejoin|backed up/);
        });
}

// rtc-node's native side keeps the process alive until it is let go.
test.after(async () => {
    await rtc.dispose();
});
