// Runs livekit-client's own e2ee worker module in this Node process, fed the way its E2eeManager
// feeds it in a browser: the same messages, and encoded frames through web streams. Node has
// WebCrypto and web streams; the worker only needs `self`, `onmessage`, `postMessage` and the
// RTCEncodedAudioFrame class (for an instanceof check) to exist.

import { webcrypto } from 'node:crypto';

globalThis.crypto ??= webcrypto;
globalThis.self ??= globalThis;
globalThis.onmessage ??= null;
globalThis.RTCEncodedAudioFrame ??= class RTCEncodedAudioFrame {};

// The file the package exports as 'livekit-client/e2ee-worker'.
const workerUrl = new URL('./node_modules/livekit-client/dist/livekit-client.e2ee.worker.mjs', import.meta.url).href;
let instances = 0;

// Polls until the condition holds; a stalled worker fails the test instead of hanging it.
async function waitUntil(condition, what, timeoutMs = 10000) {
    const deadline = Date.now() + timeoutMs;
    while (!condition()) {
        if (Date.now() > deadline) throw new Error(`livekit-client's worker stalled: ${what}`);
        await new Promise((resolve) => setTimeout(resolve, 1));
    }
}

function makeFrame(kind, ssrc, timestamp, bytes) {
    const metadata =
        kind === 'audio'
            ? { synchronizationSource: ssrc, payloadType: 111, mimeType: 'audio/opus' }
            : { synchronizationSource: ssrc, payloadType: 96, mimeType: 'video/VP8' };
    const frame = kind === 'audio' ? new globalThis.RTCEncodedAudioFrame() : { type: kind };
    frame.data = Uint8Array.from(bytes).buffer;
    frame.timestamp = timestamp;
    frame.getMetadata = () => metadata;
    return frame;
}

// One transform pipe (a sender's or a receiver's), fed one frame at a time.
class Pipe {
    constructor() {
        this.out = [];
        this.waiters = [];
        this.readable = new ReadableStream({ start: (c) => (this.controller = c) });
        this.writable = new WritableStream({
            write: (frame) => {
                if (frame.data.byteLength === 0 && frame.sentinel) {
                    const got = this.out;
                    this.out = [];
                    this.waiters.shift()(got);
                } else {
                    this.out.push(frame);
                }
            },
        });
    }

    // The frames the transform let through for this one; an empty frame passes untouched, so it
    // marks the end.
    run(frame) {
        const sentinel = makeFrame('audio', 0, 0, []);
        sentinel.sentinel = true;
        let got;
        this.waiters.push((frames) => (got = frames));
        this.controller.enqueue(frame);
        this.controller.enqueue(sentinel);
        return waitUntil(() => got !== undefined, 'a frame did not come through').then(() => got);
    }
}

export class LkWorker {
    static async start(keyProviderOptions) {
        const posted = [];
        globalThis.postMessage = (message) => posted.push(message);
        // A fresh module instance per worker: the worker keeps its keys in module state.
        await import(`${workerUrl}?instance=${++instances}`);
        const worker = new LkWorker(globalThis.onmessage, posted);
        worker.post('init', { keyProviderOptions, loglevel: 'silent' });
        await worker.sync();
        return worker;
    }

    constructor(onmessage, posted) {
        this.onmessage = onmessage;
        this.posted = posted;
    }

    post(kind, data) {
        globalThis.postMessage = (message) => this.posted.push(message);
        this.onmessage({ data: { kind, data } });
    }

    // The worker handles messages in order: once 'enable' is echoed, everything before it is done.
    async sync() {
        const seen = this.posted.length;
        this.post('enable', { enabled: true, participantIdentity: 'local', local: true });
        await waitUntil(() => this.posted.slice(seen).some((m) => m.kind === 'enable'), 'no answer to a message');
    }

    errors() {
        return this.posted.filter((m) => m.kind === 'error').map((m) => m.data.error.message);
    }

    // As E2eeManager.postKey does.
    async setKey(key, { participantIdentity, keyIndex, updateCurrentKeyIndex = true } = {}) {
        this.post('setKey', { participantIdentity, isPublisher: false, key, keyIndex, updateCurrentKeyIndex });
        await this.sync();
    }

    // Forwards a key provider's keys the way E2eeManager does.
    follow(keyProvider) {
        keyProvider.on('setKey', (keyInfo, updateCurrentKeyIndex) =>
            this.setKey(keyInfo.key, {
                participantIdentity: keyInfo.participantIdentity,
                keyIndex: keyInfo.keyIndex,
                updateCurrentKeyIndex: updateCurrentKeyIndex ?? true,
            }),
        );
    }

    // The worker does not wait for a ratchet before its next message; a participant's key handler
    // posts 'ratchetKey' when done.
    async ratchet({ participantIdentity, keyIndex } = {}) {
        const ratchets = () => this.posted.filter((m) => m.kind === 'ratchetKey').length;
        const before = ratchets();
        this.post('ratchetRequest', { participantIdentity, keyIndex });
        await waitUntil(() => ratchets() > before, 'the ratchet did not finish');
    }

    // A pipe through the worker's `kind` transform ('encode' or 'decode') of one VP8 track.
    pipe(kind, participantIdentity, trackId, more = {}) {
        const pipe = new Pipe();
        this.post(kind, {
            readableStream: pipe.readable,
            writableStream: pipe.writable,
            trackId,
            codec: 'vp8',
            participantIdentity,
            hasPacketTrailer: false,
            ...more,
        });
        return pipe;
    }

    sender(participantIdentity, trackId) {
        const pipe = this.pipe('encode', participantIdentity, trackId);
        return {
            // startCount: the send count a new SSRC starts at, which the worker draws from Math.random.
            encrypt: async (kind, ssrc, timestamp, bytes, startCount = 0) => {
                const random = Math.random;
                Math.random = () => (startCount + 0.5) / 0xffff;
                try {
                    const out = await pipe.run(makeFrame(kind, ssrc, timestamp, bytes));
                    return out.length ? new Uint8Array(out[0].data) : null;
                } finally {
                    Math.random = random;
                }
            },
        };
    }

    receiver(participantIdentity, trackId) {
        const pipe = this.pipe('decode', participantIdentity, trackId, { encrypted: true });
        return {
            decrypt: async (kind, bytes) => {
                const out = await pipe.run(makeFrame(kind, 0, 0, bytes));
                return out.length ? new Uint8Array(out[0].data) : null;
            },
        };
    }
}
