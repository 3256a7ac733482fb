'use strict';
// A presenter in a browser: LiveKit's own Node client, let into the class through the real room
// server, shares a screen of one colour until its stdin closes.
//   node seat_browser_share.js <room url> <token>
// It prints one JSON line per step.
const rtc = require('@livekit/rtc-node');

const say = (o) => process.stdout.write(`${JSON.stringify(o)}\n`);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const kWidth = 640;
const kHeight = 360;

let room = null;
let timer = null;
process.stdin.on('end', async () => {
    if (timer) clearInterval(timer);
    if (room) await Promise.race([room.disconnect().catch(() => undefined), sleep(5000)]);
    await rtc.dispose().catch(() => undefined);
    process.exit(0);
});
process.stdin.resume();

async function main(url, token) {
    room = new rtc.Room();
    await room.connect(url, token, { autoSubscribe: false });
    say({ event: 'joined', identity: room.localParticipant.identity });
    const source = new rtc.VideoSource(kWidth, kHeight);
    const rgba = new Uint8Array(kWidth * kHeight * 4);
    for (let i = 0; i < rgba.length; i += 4) rgba.set([240, 150, 30, 255], i);
    timer = setInterval(() => source.captureFrame(new rtc.VideoFrame(rgba, kWidth, kHeight, rtc.VideoBufferType.RGBA)),
        100);
    const track = rtc.LocalVideoTrack.createVideoTrack('screen', source);
    await room.localParticipant.publishTrack(track,
        new rtc.TrackPublishOptions({ source: rtc.TrackSource.SOURCE_SCREENSHARE, simulcast: false }));
    say({ event: 'sharing' });
}

main(process.argv[2], process.argv[3]).catch((e) => {
    say({ event: 'failed', text: String((e && e.stack) || e) });
    process.exit(1);
});
