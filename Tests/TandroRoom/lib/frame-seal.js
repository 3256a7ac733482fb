'use strict';
// What the room server received from a publisher, read from its media tap (TANDRO_ROOM_MEDIA_TAP),
// and whether each frame is sealed as LiveKit's frame encryption seals it:
//   clear header | ciphertext | 16-byte GCM tag | 12-byte IV | 12 | key index
// The clear header is the Opus TOC byte, or a VP8 key frame's 10 bytes / a delta frame's 3; it
// is the cipher's additional data. A passphrase key is PBKDF2-SHA256 over 100000 rounds.
const crypto = require('node:crypto');
const fs = require('node:fs');

const SALT = 'LKFrameEncryptionKey';
const keys = new Map();
function passphraseKey(passphrase) {
    if (!keys.has(passphrase)) keys.set(passphrase, crypto.pbkdf2Sync(passphrase, SALT, 100000, 16, 'sha256'));
    return keys.get(passphrase);
}

// The tap's packets of one publisher, each once (a retransmission comes again), in arrival order.
function tapped(file, identity) {
    const seen = new Set();
    const packets = [];
    for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
        if (!line.endsWith('}')) continue; // the line being written
        const p = JSON.parse(line);
        const id = `${p.ssrc}/${p.seq}`;
        if (p.identity !== identity || seen.has(id)) continue;
        seen.add(id);
        p.payload = Buffer.from(p.payload, 'base64');
        if (p.payload.length > 0) packets.push(p); // padding-only probes carry no frame
    }
    return packets;
}

// The VP8 frame a packet carries part of, past its payload descriptor; `start` on a frame's first packet.
function vp8Part(payload) {
    let i = 1;
    if (payload[0] & 0x80) {
        const x = payload[i++];
        if (x & 0x80) i += payload[i] & 0x80 ? 2 : 1; // picture ID
        if (x & 0x40) i++; // TL0PICIDX
        if (x & 0x30) i++; // TID / KEYIDX
    }
    return { start: (payload[0] & 0x10) !== 0 && (payload[0] & 0x07) === 0, bytes: payload.subarray(i) };
}

// Whole frames: each Opus packet is one; VP8 packets of one timestamp, from the start packet to
// the marker with no sequence number missing. `first` marks each stream's first frame.
function frames(packets) {
    const out = [];
    const streams = new Map();
    for (const p of packets) {
        if (!streams.has(p.ssrc)) streams.set(p.ssrc, []);
        streams.get(p.ssrc).push(p);
    }
    for (const list of streams.values()) {
        if (list[0].kind === 'audio') {
            list.forEach((p, n) => out.push({ kind: 'audio', ssrc: p.ssrc, first: n === 0, bytes: p.payload }));
            continue;
        }
        const byTs = new Map();
        for (const p of list) {
            if (!byTs.has(p.ts)) byTs.set(p.ts, []);
            byTs.get(p.ts).push(p);
        }
        let n = 0;
        for (const group of byTs.values()) {
            group.sort((a, b) => ((a.seq - group[0].seq + 0x10000) & 0xffff) - ((b.seq - group[0].seq + 0x10000) & 0xffff));
            const parts = group.map((p) => vp8Part(p.payload));
            const whole = parts[0].start && group[group.length - 1].marker
                && group.every((p, k) => k === 0 || p.seq === ((group[k - 1].seq + 1) & 0xffff));
            if (whole) out.push({ kind: 'video', ssrc: group[0].ssrc, first: n++ === 0,
                bytes: Buffer.concat(parts.map((x) => x.bytes)) });
        }
    }
    return out;
}

function clearBytes(frame) {
    if (frame.kind === 'audio') return 1;
    return (frame.bytes[0] & 0x01) === 0 ? 10 : 3;
}

// Whether the frame carries a well-formed trailer and opens with the passphrase's key.
function opens(frame, passphrase) {
    const b = frame.bytes;
    const clear = clearBytes(frame);
    if (b.length < clear + 16 + 12 + 2 || b[b.length - 2] !== 12) return false;
    const iv = b.subarray(b.length - 14, b.length - 2);
    const tag = b.subarray(b.length - 30, b.length - 14);
    const decipher = crypto.createDecipheriv('aes-128-gcm', passphraseKey(passphrase), iv);
    decipher.setAAD(b.subarray(0, clear));
    decipher.setAuthTag(tag);
    decipher.update(b.subarray(clear, b.length - 30));
    try {
        decipher.final();
        return true;
    } catch {
        return false;
    }
}

// Checks every whole frame the server received from `identity`: each opens with `own` and with
// none of `others`. Gives counts, and the first frames that did not.
function sealedFrames(file, identity, own, others) {
    const all = frames(tapped(file, identity));
    const bad = [];
    for (const f of all) {
        const why = !opens(f, own) ? 'does not open with its key' : others.find((k) => opens(f, k)) !== undefined
            ? 'opens with another key' : null;
        if (why && bad.length < 5) bad.push(`${f.kind} frame of ${f.ssrc}${f.first ? ' (its first)' : ''}, ${f.bytes.length} bytes: ${why}`);
    }
    const count = (kind) => all.filter((f) => f.kind === kind).length;
    // A stream whose first whole frame is not a key frame was not tapped from its start.
    const keyFirst = all.filter((f) => f.kind === 'video' && f.first).every((f) => (f.bytes[0] & 0x01) === 0);
    return { audio: count('audio'), video: count('video'), keyFirst, bad };
}

module.exports = { sealedFrames };
