import { createWriteStream, type WriteStream } from 'node:fs';
import type { MediaStreamTrack } from 'werift';

// For tests only: with TANDRO_ROOM_MEDIA_TAP naming a file, every RTP packet a publisher sends
// is appended to it as it arrives, a JSON line each, so that a test can check what a client
// really puts on the wire (that its frames are sealed, from the first). Off unless set.
let out: WriteStream | null | undefined;

function tapFile(): WriteStream | null {
    if (out === undefined) {
        const path = process.env.TANDRO_ROOM_MEDIA_TAP;
        out = path ? createWriteStream(path, { flags: 'a' }) : null;
    }
    return out;
}

export function tapMedia(identity: string, track: MediaStreamTrack): void {
    const file = tapFile();
    if (!file) return;
    track.onReceiveRtp.subscribe((rtp) => {
        const h = rtp.header;
        file.write(`${JSON.stringify({ identity, kind: track.kind, rid: track.rid ?? '', ssrc: h.ssrc,
            seq: h.sequenceNumber, ts: h.timestamp, marker: h.marker, pt: h.payloadType,
            payload: rtp.payload.toString('base64') })}\n`);
    });
}
