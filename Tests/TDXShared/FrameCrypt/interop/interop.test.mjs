// The frame cryptor against livekit-client's own e2ee worker, both ways: the same keys and
// frames must give the same bytes, each side must open the other's frames, wrong keys must
// fail, and a receiver must catch up with a sender that ratcheted its key.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

// First: it sets up the globals livekit-client expects.
import { LkWorker } from './LkWorker.mjs';

import * as lk from 'livekit-client';

import { CppCryptor, hex } from './CppCryptor.mjs';

const toolPath = process.env.FRAMECRYPT_TOOL;
const SALT = 'LKFrameEncryptionKey';
const PASSPHRASE = 'correct horse battery staple';
const OTHER_PASSPHRASE = 'correct horse battery stapler';
const RAW_KEY = Uint8Array.from({ length: 32 }, (_, i) => (i * 37 + 11) & 0xff);

// Reproducible frame bytes; a VP8 key frame's first byte has its P bit clear, a delta frame's set.
function frameBytes(kind, size, seed) {
    const out = new Uint8Array(size);
    let x = seed >>> 0 || 1;
    for (let i = 0; i < size; i++) {
        x = (Math.imul(x, 1103515245) + 12345) >>> 0;
        out[i] = x >>> 24;
    }
    if (size && kind === 'key') out[0] &= 0xfe;
    if (size && kind === 'delta') out[0] |= 0x01;
    return out;
}

const utf8Hex = (text) => Buffer.from(text, 'utf8').toString('hex');
const defaultOptions = () => new lk.BaseKeyProvider().getOptions();

let cpp;
before(() => {
    assert.ok(toolPath, 'FRAMECRYPT_TOOL names the C++ side');
    cpp = new CppCryptor(toolPath);
});
after(() => cpp.close());

describe('shared passphrase, as ExternalE2EEKeyProvider sets it', () => {
    let sender;
    let receiver;

    before(async () => {
        const keyProvider = new lk.ExternalE2EEKeyProvider();
        const worker = await LkWorker.start(keyProvider.getOptions());
        worker.follow(keyProvider);
        await keyProvider.setKey(PASSPHRASE);
        await worker.sync();
        sender = worker.sender('local', 'TR_send');
        receiver = worker.receiver('remote', 'TR_recv');
        await cpp.cmd('provider 1 0 -1');
        await cpp.cmd(`passphrase - - ${utf8Hex(PASSPHRASE)}`);
        await cpp.cmd('cryptor tx local');
        await cpp.cmd('cryptor rx remote');
    });

    // Frames in order; the first frame of each SSRC sets where its send count starts.
    const frames = [
        { name: 'VP8 key frame, 1200 bytes', kind: 'key', ssrc: 0x11223344, ts: 3000, size: 1200, start: 0 },
        { name: 'VP8 delta frame', kind: 'delta', ssrc: 0x11223344, ts: 6000, size: 300 },
        { name: 'VP8 key frame, header only', kind: 'key', ssrc: 0x11223344, ts: 9000, size: 10 },
        { name: 'VP8 delta frame, frame tag only', kind: 'delta', ssrc: 0x11223344, ts: 12000, size: 3 },
        { name: 'Opus frame, count past the timestamp', kind: 'audio', ssrc: 0xfedcba98, ts: 5, size: 80, start: 1000 },
        { name: 'Opus TOC byte only', kind: 'audio', ssrc: 0xfedcba98, ts: 965, size: 1 },
        { name: 'count at 0xfffd', kind: 'audio', ssrc: 7, ts: 100000, size: 40, start: 0xfffd },
        { name: 'count at 0xfffe', kind: 'audio', ssrc: 7, ts: 100960, size: 40 },
        { name: 'count at 0xffff wraps to 0', kind: 'audio', ssrc: 7, ts: 101920, size: 40 },
        {
            name: 'SSRC and timestamp at their top',
            kind: 'delta',
            ssrc: 0xffffffff,
            ts: 0xffffffff,
            size: 64,
            start: 3,
        },
    ];

    frames.forEach((f, i) => {
        test(f.name, async () => {
            const plain = frameBytes(f.kind, f.size, i + 1);
            if (f.start !== undefined) await cpp.cmd(`sendcount tx ${f.ssrc} ${f.start}`);
            const fromJs = await sender.encrypt(f.kind, f.ssrc, f.ts, plain, f.start ?? 0);
            const fromCpp = await cpp.encrypt('tx', f.kind, f.ssrc, f.ts, plain);
            assert.ok(fromJs, 'livekit-client encrypted the frame');
            assert.equal(fromCpp.state, 1);
            assert.equal(hex(fromCpp.bytes), hex(fromJs), 'the same bytes from the same key, frame and count');

            const openedByCpp = await cpp.decrypt('rx', f.kind, fromJs);
            assert.equal(hex(openedByCpp.bytes ?? []), hex(plain), 'C++ opens the livekit-client frame');
            assert.equal(openedByCpp.state, 1);
            const openedByJs = await receiver.decrypt(f.kind, fromCpp.bytes);
            assert.ok(openedByJs, 'livekit-client opens the C++ frame');
            assert.equal(hex(openedByJs), hex(plain));
        });
    });

    test('an empty (DTX) frame passes untouched both ways', async () => {
        assert.equal((await sender.encrypt('audio', 9, 0, [])).length, 0);
        const fromCpp = await cpp.encrypt('tx', 'audio', 9, 0, []);
        assert.equal(fromCpp.bytes.length, 0);
        assert.equal((await cpp.decrypt('rx', 'audio', [])).bytes.length, 0);
    });
});

describe('raw key through HKDF, one key ring per participant', () => {
    let worker;

    before(async () => {
        worker = await LkWorker.start(defaultOptions());
        const material = await lk.createKeyMaterialFromBuffer(RAW_KEY.buffer);
        await worker.setKey(material, { participantIdentity: 'alice', keyIndex: 2 });
        await cpp.cmd('provider 0 8 10');
        await cpp.cmd(`rawkey alice 2 ${hex(RAW_KEY)}`);
        await cpp.cmd('cryptor alice-tx alice');
        await cpp.cmd('cryptor alice-rx alice');
        await cpp.cmd('cryptor bob-rx bob');
    });

    test('frames carry key index 2 and open on both sides', async () => {
        const sender = worker.sender('alice', 'TR_a');
        const receiver = worker.receiver('alice', 'TR_a_in');
        for (const [i, kind] of ['key', 'delta', 'audio'].entries()) {
            const plain = frameBytes(kind, 500, 100 + i);
            if (i === 0) await cpp.cmd('sendcount alice-tx 4242 17');
            const fromJs = await sender.encrypt(kind, 4242, 90000 * (i + 1), plain, 17);
            const fromCpp = await cpp.encrypt('alice-tx', kind, 4242, 90000 * (i + 1), plain);
            assert.equal(fromJs.at(-1), 2);
            assert.equal(hex(fromCpp.bytes), hex(fromJs));
            assert.equal(hex((await cpp.decrypt('alice-rx', kind, fromJs)).bytes), hex(plain));
            assert.equal(hex(await receiver.decrypt(kind, fromCpp.bytes)), hex(plain));
        }
    });

    test("another participant's ring has no key for them", async () => {
        const fromJs = await worker.sender('alice', 'TR_a2').encrypt('delta', 5, 5, frameBytes('delta', 50, 7));
        const result = await cpp.decrypt('bob-rx', 'delta', fromJs);
        assert.equal(result.error, 'missing-key');
        assert.equal(result.state, 3);

        const fromCpp = await cpp.encrypt('alice-tx', 'delta', 5, 5, frameBytes('delta', 50, 7));
        const errorsBefore = worker.errors().length;
        assert.equal(await worker.receiver('bob', 'TR_b').decrypt('delta', fromCpp.bytes), null);
        assert.match(worker.errors().slice(errorsBefore).join('\n'), /MissingKey/);
    });
});

describe('wrong key', () => {
    test('neither side opens frames of another passphrase; the right key opens them again', async () => {
        const keyProvider = new lk.ExternalE2EEKeyProvider();
        const worker = await LkWorker.start(keyProvider.getOptions());
        worker.follow(keyProvider);
        await keyProvider.setKey(PASSPHRASE);
        await worker.sync();
        await cpp.cmd('provider 1 0 -1');
        await cpp.cmd(`passphrase - - ${utf8Hex(OTHER_PASSPHRASE)}`);
        await cpp.cmd('cryptor tx local');
        await cpp.cmd('cryptor rx remote');

        const plain = frameBytes('key', 700, 55);
        const fromJs = await worker.sender('local', 'TR_w').encrypt('key', 1, 2, plain);
        const failed = await cpp.decrypt('rx', 'key', fromJs);
        assert.equal(failed.error, 'decryption-failed');
        assert.equal(failed.state, 5);

        const fromCpp = await cpp.encrypt('tx', 'key', 1, 2, plain);
        const receiver = worker.receiver('remote', 'TR_w_in');
        const errorsBefore = worker.errors().length;
        assert.equal(await receiver.decrypt('key', fromCpp.bytes), null);
        assert.match(worker.errors().slice(errorsBefore).join('\n'), /InvalidKey/);

        // Shared-key mode never gives a key up, so the right one works at once.
        await cpp.cmd(`passphrase - - ${utf8Hex(PASSPHRASE)}`);
        const opened = await cpp.decrypt('rx', 'key', fromJs);
        assert.equal(hex(opened.bytes ?? []), hex(plain));
        assert.equal(opened.state, 1);
    });
});

describe('ratchet', () => {
    test('chain keys match livekit-client for passphrase and raw key material', async () => {
        await cpp.cmd('provider 0 8 10');
        await cpp.cmd(`passphrase p - ${utf8Hex(PASSPHRASE)}`);
        await cpp.cmd(`rawkey r - ${hex(RAW_KEY)}`);
        for (const [who, material] of [
            ['p', await lk.createKeyMaterialFromString(PASSPHRASE)],
            ['r', await lk.createKeyMaterialFromBuffer(RAW_KEY.buffer)],
        ]) {
            let current = material;
            for (let step = 1; step <= 2; step++) {
                const chainKey = await lk.ratchet(current, SALT);
                const [, cppChain] = await cpp.cmd(`ratchet ${who} -`);
                assert.equal(cppChain, hex(new Uint8Array(chainKey)), `${who} step ${step}`);
                current = await lk.importKey(chainKey, current.algorithm.name, 'derive');
            }
        }
    });

    test('each side catches up with the other after a ratchet', async () => {
        const worker = await LkWorker.start(defaultOptions());
        await worker.setKey(await lk.createKeyMaterialFromString(PASSPHRASE), { participantIdentity: 'alice' });
        await cpp.cmd('provider 0 8 10');
        await cpp.cmd(`passphrase alice - ${utf8Hex(PASSPHRASE)}`);
        await cpp.cmd('cryptor rx alice');
        await cpp.cmd('cryptor tx alice');
        const jsSender = worker.sender('alice', 'TR_r');

        // livekit-client's sender ratchets; the C++ receiver ratchets on the first failure.
        await worker.ratchet({ participantIdentity: 'alice' });
        const first = frameBytes('delta', 400, 31);
        const caughtUp = await cpp.decrypt('rx', 'delta', await jsSender.encrypt('delta', 77, 1000, first));
        assert.equal(hex(caughtUp.bytes ?? []), hex(first));
        assert.equal(caughtUp.state, 2, 'key ratcheted');
        const second = frameBytes('delta', 400, 32);
        const next = await cpp.decrypt('rx', 'delta', await jsSender.encrypt('delta', 77, 4000, second));
        assert.equal(hex(next.bytes ?? []), hex(second));
        assert.equal(next.state, 1);

        // The C++ side (one step ahead after catching up) ratchets again; livekit-client's
        // receiver, still one step behind, ratchets on failure.
        await cpp.cmd('ratchet alice -');
        const plain = frameBytes('key', 900, 33);
        const fromCpp = await cpp.encrypt('tx', 'key', 78, 3000, plain);
        const ratchetsBefore = worker.posted.filter((m) => m.kind === 'ratchetKey').length;
        const opened = await worker.receiver('alice', 'TR_r_in').decrypt('key', fromCpp.bytes);
        assert.ok(opened, 'livekit-client ratcheted forward to open the frame');
        assert.equal(hex(opened), hex(plain));
        assert.ok(worker.posted.filter((m) => m.kind === 'ratchetKey').length > ratchetsBefore);
    });

    test('the C++ receiver catches up within its window of 8 steps, not beyond', async () => {
        for (const [steps, opens] of [
            [8, true],
            [9, false],
        ]) {
            const worker = await LkWorker.start(defaultOptions());
            await worker.setKey(await lk.createKeyMaterialFromBuffer(RAW_KEY.buffer), { participantIdentity: 'alice' });
            for (let i = 0; i < steps; i++) await worker.ratchet({ participantIdentity: 'alice' });
            await cpp.cmd('provider 0 8 10');
            await cpp.cmd(`rawkey alice - ${hex(RAW_KEY)}`);
            await cpp.cmd('cryptor rx alice');
            const plain = frameBytes('audio', 120, steps);
            const sealed = await worker.sender('alice', 'TR_x').encrypt('audio', 1, 1, plain);
            const result = await cpp.decrypt('rx', 'audio', sealed);
            if (opens) {
                assert.equal(hex(result.bytes ?? []), hex(plain), `${steps} steps ahead`);
                assert.equal(result.state, 2);
            } else {
                assert.equal(result.error, 'decryption-failed', `${steps} steps ahead`);
                assert.equal(result.state, 5);
            }
        }
    });
});
