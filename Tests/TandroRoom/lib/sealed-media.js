'use strict';
// Media clients with LiveKit frame encryption under one shared passphrase key: tandro's room
// client as a process (tandro-lk-media --e2ee-key) and @livekit/rtc-node with its e2ee options.
// Each publishes a generated picture and tone and measures what it decodes from the others.
const rtc = require('@livekit/rtc-node');
const { disconnectWithin, publishToneAndPicture, measureSubscribed, spawnLkMedia, lkMediaPublished,
    leaveLkMedia } = require('./harness');

class SealedTandro {
    constructor(key) {
        this.key = key;
        this.events = [];
    }
    async join(url, token) {
        spawnLkMedia(this, [url, token, '--e2ee-key', this.key]);
        const published = await lkMediaPublished(this);
        if (!published.ok) throw new Error(`the C++ client could not publish: ${published.text}`);
    }
    last() {
        return this.events.filter((e) => e.event === 'media').pop() || { tracks: [], cryptor: {} };
    }
    // { video: {count, width}, audio: {count, peak} } of one sender.
    from(identity) {
        const m = this.last().tracks.filter((x) => x.identity === identity);
        return { video: m.find((x) => x.kind === 'video'), audio: m.find((x) => x.kind === 'audio') };
    }
    cryptor(identity) {
        return this.last().cryptor[identity];
    }
    leave() {
        return leaveLkMedia(this);
    }
}

// The share of a block's energy in its strongest frequency: near 1 for a tone or beep, small for
// the noise a decoder makes of frames it could not open.
const trig = new Map(); // block length → cos and sin tables
function tonality(samples) {
    const n = samples.length;
    if (!trig.has(n)) {
        const cos = new Float64Array((n / 2) * n);
        const sin = new Float64Array((n / 2) * n);
        for (let k = 0; k < n / 2; k++)
            for (let i = 0; i < n; i++) {
                cos[k * n + i] = Math.cos((2 * Math.PI * k * i) / n);
                sin[k * n + i] = Math.sin((2 * Math.PI * k * i) / n);
            }
        trig.set(n, { cos, sin });
    }
    const { cos, sin } = trig.get(n);
    let total = 0;
    let best = 0;
    for (let k = 1; k < n / 2; k++) {
        let re = 0;
        let im = 0;
        for (let i = 0; i < n; i++) {
            re += samples[i] * cos[k * n + i];
            im -= samples[i] * sin[k * n + i];
        }
        const power = re * re + im * im;
        total += power;
        best = Math.max(best, power);
    }
    return total > 0 ? best / total : 0;
}

// The share of a block's energy at one frequency (Goertzel): near 1 for that tone, near 0 otherwise.
function toneShare(samples, hz, rate) {
    const w = (2 * Math.PI * hz) / rate;
    const coeff = 2 * Math.cos(w);
    let s1 = 0;
    let s2 = 0;
    let energy = 0;
    for (const v of samples) {
        const s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += v * v;
    }
    const power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return energy > 0 ? power / ((samples.length / 2) * energy) : 0;
}

// A 10 ms block of a real 440 Hz tone has this share of its energy at 440 Hz or more; the noise
// a decoder makes of frames it could not open reaches it now and then, never for long.
const TONE_BLOCK = 0.9;
// Blocks in a row above TONE_BLOCK that make a heard tone.
const TONE_LASTS = 3;

// rtc-node publishing a 320x240 picture at 15 fps and a 440 Hz tone.
class SealedNode {
    constructor(key) {
        this.key = key;
        this.room = new rtc.Room();
        this.got = new Map(); // identity/kind → { count, width, peak, ... }
        this.timers = [];
        measureSubscribed(this.room, this.got, {
            // tone440: the most 440 Hz blocks in a row; toneRun: the run under way.
            more: { tone: 0, tone440: 0, toneRun: 0, toneBest: 0, audible: 0 },
            onAudio: (entry, frame, db) => {
                if (db <= -50) {
                    entry.toneRun = 0;
                    return;
                }
                const share = toneShare(frame.data, 440, 48000);
                entry.toneBest = Math.max(entry.toneBest, share);
                entry.toneRun = share > TONE_BLOCK ? entry.toneRun + 1 : 0;
                entry.tone440 = Math.max(entry.tone440, entry.toneRun);
                // The spread of energy is dearer: every fifth audible block is plenty for it.
                if (entry.audible++ % 5 === 0) entry.tone = Math.max(entry.tone, tonality(frame.data));
            },
        });
    }
    from(identity) {
        return { video: this.got.get(`${identity}/video`), audio: this.got.get(`${identity}/audio`) };
    }
    async join(url, token) {
        await this.room.connect(url, token, { autoSubscribe: true,
            e2ee: { keyProviderOptions: { sharedKey: new TextEncoder().encode(this.key) } } });
        await publishToneAndPicture(this.room, this.timers);
    }
    async leave() {
        for (const t of this.timers) clearInterval(t);
        await disconnectWithin(this.room);
    }
}

module.exports = { SealedTandro, SealedNode, TONE_LASTS };
