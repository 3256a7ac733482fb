'use strict';
// A livekit-client page that sends reliable data far faster than its budget is held back in its
// own send buffer: every message arrives, in order, and nobody is asked to rejoin.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { startRoom, until } = require('./lib/harness');
const { Browser } = require('./lib/browser');
const { DataPeer } = require('./lib/peer');

// Messages past what a window of the server's association holds (about 1 MB), many times over
// what the room relays at once (200 packets, then 50 a second).
const kCount = 10000;
const kPad = 200;

for (const [path_, args] of [['/rtc/v1', []], ['/rtc', ['--no-v1']]].slice(0, process.env.TANDRO_HOLD_BOTH ? 2 : 1)) {
    test(`a livekit-client sender's ${kCount} reliable messages all arrive in order on ${path_}`,
        { timeout: 360000 }, async (t) => {
            const server = await startRoom(args);
            const browser = await Browser.launch();
            t.after(async () => {
                await browser.close();
                await server.stop();
            });
            const receiver = await DataPeer.join(server.url, await server.token('receiver'));
            t.after(() => receiver.close());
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
            const got = () => receiver.received.filter((r) => r.kind === 'reliable' && r.packet.value.case === 'user'
                && r.packet.value.value.topic === 'bulk');
            await until(() => got().length >= kCount, `all ${kCount} messages`, 300000,
                () => `${got().length} arrived; server: ${server.log.slice(-2000)}`);
            assert.equal(await sent, kCount);
            const order = got().map((r) => Number(Buffer.from(r.packet.value.value.payload).toString().replace(/\.+$/, '')));
            const firstWrong = order.findIndex((v, i) => v !== i);
            assert.equal(firstWrong, -1, `message ${firstWrong} is ${order[firstWrong]}`);
            assert.equal(order.length, kCount);
            // Held back, never asked back: the page went through no reconnection.
            const events = await page.evaluate(() => events.map((e) => e.type));
            assert.ok(!events.some((e) => /reconnect|disconnected/i.test(e)), `the page saw ${events.join(', ')}`);
            assert.doesNotMatch(server.log, /asked to rejoin|backed up/);
        });
}
