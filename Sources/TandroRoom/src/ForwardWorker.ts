// A forwarding thread: the subscriber connections of a group of participants (ICE, DTLS, SRTP,
// data channels), driven by messages from the signalling thread. Media comes through a shared
// ring: each published packet once, with the header fields of every subscriber here that takes it.
import { parentPort, workerData } from 'worker_threads';
import type { RTCRtpTransceiver } from 'werift';
import { configureNetwork, type NetworkOptions } from './Network';
import { PeerTransport, type CandidateInit, type Reliability } from './PeerTransport';
import { RingReader } from './Ring';
import { RtpOut } from './RtpOut';
import type { ToWorker } from './Forwarding';

interface Sender {
    transceiver: RTCRtpTransceiver;
    out: RtpOut;
    unsubscribe: () => void;
}

// Records taken per turn of the event loop: the connections' own sockets and timers get theirs.
const kRecordsPerTurn = 256;

const port = parentPort!;
const { ring: ringBuffer, network } = workerData as { ring: SharedArrayBuffer; network: NetworkOptions };
configureNetwork(network);
const ring = new RingReader(ringBuffer);
const transports = new Map<number, PeerTransport>();
const senders = new Map<number, Sender>();
const post = (m: object) => port.postMessage(m);

function open(id: number, name: string): void {
    transports.set(id, new PeerTransport(name, {
        candidate: (init: CandidateInit | null) => post({ ev: 'candidate', id, init }),
        data: (kind: Reliability, bytes: Buffer) => post({ ev: 'data', id, kind, bytes: new Uint8Array(bytes) }),
        state: (state: string) => post({ ev: 'state', id, state }),
        overflow: (kind: Reliability) => post({ ev: 'overflow', id, kind }),
    }));
}

function reply(req: number, work: Promise<string | void>): void {
    work.then((value) => post({ ev: 'result', req, value }), (e) => post({ ev: 'result', req, error: String(e) }));
}

port.on('message', (m: ToWorker) => {
    if (m.op === 'data') {
        const bytes = Buffer.from(m.bytes.buffer, m.bytes.byteOffset, m.bytes.byteLength);
        for (const id of m.ids) transports.get(id)?.send(m.kind, bytes, m.from);
        return;
    }
    const t = transports.get(m.id);
    switch (m.op) {
    case 'open':
        open(m.id, m.name);
        break;
    case 'addSender': {
        if (!t) break;
        const transceiver = t.addSender(m.kind, m.streamId, m.trackId);
        const { unSubscribe } = transceiver.sender.onPictureLossIndication.subscribe(() => post({ ev: 'pli', id: m.id, sender: m.sender }));
        senders.set(m.sender, { transceiver, out: new RtpOut(transceiver.sender), unsubscribe: unSubscribe });
        break;
    }
    case 'direction':
        senders.get(m.sender)?.transceiver.setDirection(m.direction);
        break;
    case 'channels':
        t?.createChannels(m.negotiated);
        break;
    case 'offer':
        reply(m.req, t ? t.offer(m.iceRestart) : Promise.reject(new Error('no connection')));
        break;
    case 'answer':
        reply(m.req, t ? t.acceptAnswer(m.sdp) : Promise.reject(new Error('no connection')));
        break;
    case 'candidate':
        t?.addCandidate(m.init);
        break;
    case 'close':
        for (const sid of m.senders) {
            senders.get(sid)?.unsubscribe();
            senders.delete(sid);
        }
        t?.close();
        transports.delete(m.id);
        break;
    }
});

// One record: u16 subscribers, u8 marker, u8 CSRCs, u32 payload length, the CSRCs, then per
// subscriber u32 sender, u32 timestamp, u32 sequence number; then the payload.
function take(view: DataView, bytes: Uint8Array, at: number): void {
    const count = view.getUint16(at);
    const marker = view.getUint8(at + 2) !== 0;
    const csrcs = view.getUint8(at + 3);
    const length = view.getUint32(at + 4);
    let p = at + 8;
    const csrc: number[] = [];
    for (let i = 0; i < csrcs; i++, p += 4) csrc.push(view.getUint32(p));
    const targets = p;
    // A copy: the sender's history keeps the payload for retransmissions.
    const payload = Buffer.from(bytes.subarray(targets + count * 12, targets + count * 12 + length));
    for (let i = 0; i < count; i++) {
        const q = targets + i * 12;
        senders.get(view.getUint32(q))?.out.send(marker, view.getUint32(q + 8), view.getUint32(q + 4), payload, csrc);
    }
}

function pump(): void {
    ring.read(take, kRecordsPerTurn);
    if (!ring.empty) {
        setImmediate(pump);
        return;
    }
    void ring.waitForData().then(pump);
}

pump();
// Loaded: connections may be placed here now.
post({ ev: 'ready' });
