// Signal messages assembled from parts already encoded: a storm of joins would otherwise encode
// every seat's info again for each newcomer and for each update. A repeated message field is its
// entries' bytes one after another, each tagged, so a message encoded without them and then
// extended decodes as the whole message would.
import { JoinResponse, ParticipantUpdate, SignalResponse } from '@livekit/protocol';

const kLengthDelimited = 2;
const kJoinField = SignalResponse.fields.findJsonName('join')!.no;
const kUpdateField = SignalResponse.fields.findJsonName('update')!.no;
const kOthersField = JoinResponse.fields.findJsonName('otherParticipants')!.no;
const kParticipantsField = ParticipantUpdate.fields.findJsonName('participants')!.no;
const kEmpty = new Uint8Array(0);

function varint(value: number, out: number[]): void {
    while (value > 0x7f) {
        out.push((value & 0x7f) | 0x80);
        value >>>= 7;
    }
    out.push(value);
}

function tagged(field: number, length: number): number[] {
    const out: number[] = [];
    varint((field << 3) | kLengthDelimited, out);
    varint(length, out);
    return out;
}

// A SignalResponse whose message (field `messageField`) is `head` followed by `items` as the
// entries of its repeated field `itemField`.
function signalBytes(messageField: number, head: Uint8Array, itemField: number, items: Uint8Array[]): Uint8Array {
    const prefixes = items.map((o) => tagged(itemField, o.length));
    const inner = head.length + items.reduce((n, o, i) => n + prefixes[i].length + o.length, 0);
    const outer = tagged(messageField, inner);
    const bytes = new Uint8Array(outer.length + inner);
    bytes.set(outer, 0);
    let at = outer.length;
    bytes.set(head, at);
    at += head.length;
    items.forEach((o, i) => {
        bytes.set(prefixes[i], at);
        at += prefixes[i].length;
        bytes.set(o, at);
        at += o.length;
    });
    return bytes;
}

// `join` without its otherParticipants; `others`: each one's encoded ParticipantInfo.
export function joinResponseBytes(join: JoinResponse, others: Uint8Array[]): Uint8Array {
    return signalBytes(kJoinField, join.toBinary(), kOthersField, others);
}

// A ParticipantUpdate of these encoded ParticipantInfos.
export function updateBytes(infos: Uint8Array[]): Uint8Array {
    return signalBytes(kUpdateField, kEmpty, kParticipantsField, infos);
}
