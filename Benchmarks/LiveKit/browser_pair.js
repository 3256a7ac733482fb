'use strict';
// Two livekit-client pages in headless chromium through tandro-room: the first publishes its fake
// camera at 720p, in three simulcast layers or (with --no-simulcast) one, then the second joins;
// prints the milliseconds from the second's connect() to its first decoded remote video frame.
// usage: node browser_pair.js <ws url> <token a> <token b> [--no-simulcast]
const { Browser } = require('../../Tests/TandroRoom/lib/browser');

(async () => {
    const [url, tokenA, tokenB, flag] = process.argv.slice(2);
    const simulcast = flag !== '--no-simulcast';
    const browser = await Browser.launch();
    try {
        const a = await browser.page();
        await a.evaluate((u, t) => join(u, t), url, tokenA);
        await a.evaluate((sc) => camera(sc), simulcast);
        const b = await browser.page();
        const ms = await b.evaluate(async (u, t) => {
            const LK = window.LivekitClient;
            const r = new LK.Room({ adaptiveStream: false, dynacast: false });
            const t0 = performance.now();
            const first = new Promise((resolve) => {
                r.on(LK.RoomEvent.TrackSubscribed, (track) => {
                    if (track.kind !== 'video') return;
                    const el = track.attach();
                    el.muted = true;
                    document.body.appendChild(el);
                    el.requestVideoFrameCallback(() => resolve(performance.now() - t0));
                });
            });
            await r.connect(u, t, { autoSubscribe: true });
            return first;
        }, url, tokenB);
        process.stdout.write(`${ms.toFixed(0)}\n`);
    } finally {
        await browser.close();
    }
})().catch((e) => {
    process.stderr.write(`${e.stack}\n`);
    process.exit(1);
});
