'use strict';
// Light guests of a class, for the churn tests: LiveKit's Node client, each guest publishing a
// small camera picture of its frame counter and subscribing to nothing. A guest the
// room lets go (or whose connection is lost for good) joins again, as a person's browser tab
// does, with a fresh grant.
//   node churn-guests.js <room url> <keys.json> <room> <first name> <count> [<identity prefix>]
// Guest i is named "<first name> <i+1>". One JSON line per join and loss on stdout; it ends
// when its stdin closes.
const fs = require('fs');
const rtc = require('@livekit/rtc-node');
const { AccessToken } = require('livekit-server-sdk');

const [url, keysFile, roomName, firstName, countArg, prefixArg] = process.argv.slice(2);
const count = Number(countArg);
const prefix = prefixArg || `guest-${firstName.toLowerCase().replace(/[^a-z0-9]+/g, '-')}`;
const keys = JSON.parse(fs.readFileSync(keysFile, 'utf8'));
const say = (o) => process.stdout.write(`${JSON.stringify({ at: Date.now(), ...o })}\n`);
const kWidth = 160;
const kHeight = 120;
let ending = false;

// The frame's number in 12 blocks of 40 by 40, one bit each, light for a one: two pictures taken
// any time apart differ in a block, where a cycling shade comes back to itself (a look whose two
// screens were its period apart read a live tile as still). The low bits are in the top row, away
// from the name chip a tile draws at its bottom left; the highest sits under it.
const kBlock = 40;
const kBitAt = [[0, 0], [1, 0], [2, 0], [3, 0], [0, 1], [1, 1], [2, 1], [3, 1], [3, 2], [2, 2], [1, 2], [0, 2]];
function counterPicture(frame) {
    const rgba = new Uint8Array(kWidth * kHeight * 4);
    for (let bit = 0; bit < kBitAt.length; bit++) {
        const level = (frame >> bit) & 1 ? 230 : 30;
        const [bx, by] = kBitAt[bit];
        for (let y = by * kBlock; y < (by + 1) * kBlock; y++)
            rgba.fill(level, (y * kWidth + bx * kBlock) * 4, (y * kWidth + (bx + 1) * kBlock) * 4);
    }
    return rgba;
}

function token(identity, name) {
    const at = new AccessToken(keys.key, keys.secret, { identity, name, ttl: '2h' });
    at.addGrant({ roomJoin: true, room: roomName, canPublish: true, canSubscribe: true, canPublishData: true });
    return at.toJwt();
}

class Guest {
    constructor(i) {
        this.identity = `${prefix}-${i + 1}`;
        this.name = `${firstName} ${i + 1}`;
        this.source = new rtc.VideoSource(kWidth, kHeight);
        this.frame = i * 400;
        // The picture runs whether or not the guest is in the room, as a camera does.
        this.timer = setInterval(() => this.source.captureFrame(
            new rtc.VideoFrame(counterPicture(this.frame++), kWidth, kHeight, rtc.VideoBufferType.RGBA)), 100);
    }

    async join() {
        if (ending) return;
        const room = new rtc.Room();
        this.room = room;
        room.on(rtc.RoomEvent.Disconnected, (reason) => {
            say({ guest: this.identity, event: 'lost', reason });
            if (this.room === room) this.later();
        });
        try {
            await room.connect(url, await token(this.identity, this.name), { autoSubscribe: false });
            const track = rtc.LocalVideoTrack.createVideoTrack('camera', this.source);
            await room.localParticipant.publishTrack(track,
                new rtc.TrackPublishOptions({ source: rtc.TrackSource.SOURCE_CAMERA, simulcast: false }));
            say({ guest: this.identity, event: 'joined' });
        } catch (e) {
            say({ guest: this.identity, event: 'failed', text: String(e && e.message || e) });
            if (this.room === room) {
                void room.disconnect().catch(() => undefined);
                this.later();
            }
        }
    }

    // A new room object a second later: the old one is done with.
    later() {
        this.room = null;
        if (!ending) setTimeout(() => void this.join(), 1000);
    }
}

const guests = Array.from({ length: count }, (_, i) => new Guest(i));
for (const g of guests) void g.join();

process.stdin.on('end', async () => {
    ending = true;
    await Promise.race([
        Promise.all(guests.map((g) => g.room && g.room.disconnect().catch(() => undefined))),
        new Promise((r) => setTimeout(r, 5000)),
    ]);
    await rtc.dispose().catch(() => undefined);
    process.exit(0);
});
process.stdin.resume();
