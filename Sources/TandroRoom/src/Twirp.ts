import type { IncomingMessage, ServerResponse } from 'http';
import {
    DataPacket, DataPacket_Kind, DisconnectReason, LeaveRequest_Action, ListParticipantsRequest,
    ListParticipantsResponse, MuteRoomTrackRequest, MuteTrackRequest, MuteRoomTrackResponse, RemoveParticipantResponse,
    RoomParticipantIdentity, SendDataRequest, DeleteRoomRequest, DeleteRoomResponse, SendDataResponse, UpdateParticipantRequest, UserPacket,
    EgressInfo, EgressStatus, RoomCompositeEgressRequest, StopEgressRequest,
} from '@livekit/protocol';
import type { Message } from '@bufbuild/protobuf';
import { verifyToken } from './token';
import type { RoomServer } from './RoomServer';
import { applyOverride } from './overrides';
import { log } from './log';
import { makeSid } from './wire';

class TwirpError extends Error {
    constructor(readonly status: number, readonly code: string, message: string) {
        super(message);
    }
}

const kMaxBody = 1 << 20;

interface MessageType<T extends Message<T>> {
    fromBinary(b: Uint8Array): T;
    fromJsonString(s: string, o?: { ignoreUnknownFields: boolean }): T;
}

// LiveKit's RoomService and Egress over Twirp, for the stand-in service; every call needs a
// roomAdmin token for its room.
export function handleTwirp(server: RoomServer, path: string, req: IncomingMessage, res: ServerResponse): void {
    const route = /^\/twirp\/livekit\.(RoomService|Egress)\/([A-Za-z]+)$/.exec(path);
    const method = route ? (route[1] === 'Egress' ? `Egress.${route[2]}` : route[2]) : '';
    const chunks: Buffer[] = [];
    let size = 0;
    req.on('data', (c: Buffer) => {
        size += c.length;
        if (size > kMaxBody) {
            reply(res, new TwirpError(413, 'resource_exhausted', 'request too large'));
            req.destroy();
            return;
        }
        chunks.push(c);
    });
    req.on('end', () => {
        if (res.headersSent) return;
        const json = !(req.headers['content-type'] ?? '').includes('protobuf');
        const body = Buffer.concat(chunks);
        try {
            if (req.method !== 'POST') throw new TwirpError(405, 'bad_route', 'use POST');
            const parse = <T extends Message<T>>(t: MessageType<T>): T => {
                try {
                    return json ? t.fromJsonString(body.toString('utf8') || '{}', { ignoreUnknownFields: true })
                        : t.fromBinary(body);
                } catch {
                    throw new TwirpError(400, 'malformed', 'unreadable request');
                }
            };
            const answer = call(server, method, parse, req.headers.authorization ?? '');
            if (json) {
                res.writeHead(200, { 'content-type': 'application/json' }).end(answer.toJsonString());
            } else {
                res.writeHead(200, { 'content-type': 'application/protobuf' }).end(Buffer.from(answer.toBinary()));
            }
        } catch (e) {
            reply(res, e instanceof TwirpError ? e : new TwirpError(500, 'internal', String(e)));
        }
    });
}

function reply(res: ServerResponse, e: TwirpError): void {
    if (e.status >= 500) log(`server API: ${e.message}`);
    res.writeHead(e.status, { 'content-type': 'application/json' }).end(JSON.stringify({ code: e.code, msg: e.message }));
}

// `creates`: the call is also open to a token that may create (and so delete) rooms.
function authorize(server: RoomServer, auth: string, room: string, creates = false): void {
    if (!auth.startsWith('Bearer ')) throw new TwirpError(401, 'unauthenticated', 'no access token');
    const verdict = verifyToken(auth.slice(7), server.options.keys);
    if (!verdict.ok) throw new TwirpError(401, 'unauthenticated', verdict.reason);
    const video = verdict.claims.video;
    const admin = video?.roomAdmin && room && video.room === room;
    if (!video || !room || (!admin && !(creates && video.roomCreate))) {
        throw new TwirpError(403, 'permission_denied', 'token does not grant administering this room');
    }
    // The service's own API token joins nothing; a participant's grant never administers.
    if (video.roomJoin) throw new TwirpError(403, 'permission_denied', 'a join grant cannot administer a room');
}

// Recorders as LiveKit runs them: a roomRecord token, or the room's own admin.
function authorizeRecording(server: RoomServer, auth: string, room: string): void {
    if (auth.startsWith('Bearer ')) {
        const verdict = verifyToken(auth.slice(7), server.options.keys);
        const video = verdict.ok ? verdict.claims.video : undefined;
        if (video?.roomRecord && !video.roomJoin) return;
    }
    authorize(server, auth, room);
}

// A revocation takes effect at once and holds in memory whether or not it reaches the disk: the
// caller hears when it was not saved, so the service keeps it and asks again.
function saveFailure(record: () => void, what = 'revocation'): TwirpError | null {
    try {
        record();
        return null;
    } catch (e) {
        const code = (e as NodeJS.ErrnoException).code;
        const full = code === 'ENOSPC' || code === 'EDQUOT';
        return new TwirpError(full ? 507 : 500, full ? 'resource_exhausted' : 'internal',
            `the ${what} could not be saved${full ? ', the room server\'s disk is full' : ''}: ${(e as Error).message}`);
    }
}

type Parse = <T extends Message<T>>(t: MessageType<T>) => T;

function call(server: RoomServer, method: string, parse: Parse, auth: string): Message {
    const participant = (room: string, identity: string) => {
        const p = server.rooms.get(room)?.byIdentity(identity);
        if (!p) throw new TwirpError(404, 'not_found', 'participant not found');
        return p;
    };
    switch (method) {
    case 'ListParticipants': {
        const r = parse(ListParticipantsRequest);
        authorize(server, auth, r.room);
        const room = server.rooms.get(r.room);
        return new ListParticipantsResponse({ participants: room ? room.list().map((p) => p.info()) : [] });
    }
    case 'RemoveParticipant': {
        const r = parse(RoomParticipantIdentity);
        authorize(server, auth, r.room);
        // Remembered even when the participant is not in the room now: its grant joins no more.
        const unsaved = saveFailure(() => server.revocations.participant(r.room, r.identity));
        // Out of the room before anything is answered, a full disk or not.
        const p = server.rooms.get(r.room)?.byIdentity(r.identity);
        if (p) {
            p.sendLeave(LeaveRequest_Action.DISCONNECT, DisconnectReason.PARTICIPANT_REMOVED);
            server.rooms.get(r.room)!.remove(p, DisconnectReason.PARTICIPANT_REMOVED);
        }
        if (unsaved) throw unsaved;
        if (!p) throw new TwirpError(404, 'not_found', 'participant not found');
        return new RemoveParticipantResponse();
    }
    case 'DeleteRoom': {
        const r = parse(DeleteRoomRequest);
        authorize(server, auth, r.room, true);
        // Every grant for the room handed out so far is void; the room closes if it is open.
        const unsaved = saveFailure(() => server.revocations.room(r.room));
        server.overrides.forgetRoom(r.room);
        const room = server.rooms.get(r.room);
        if (room) {
            room.close(DisconnectReason.ROOM_DELETED);
            server.rooms.delete(r.room);
        }
        if (unsaved) throw unsaved;
        return new DeleteRoomResponse();
    }
    case 'MutePublishedTrack': {
        const r = parse(MuteRoomTrackRequest);
        authorize(server, auth, r.room);
        const p = participant(r.room, r.identity);
        const track = p.tracks.find((t) => t.sid === r.trackSid);
        if (!track) throw new TwirpError(404, 'not_found', 'track not found');
        // A mute holds at once: the track stops being forwarded even if its publisher ignores
        // the request. An unmute is only asked of the publisher, whose own signal unmutes it.
        if (r.muted && !track.muted) {
            track.muted = true;
            p.changed();
        }
        p.send({ case: 'mute', value: new MuteTrackRequest({ sid: track.sid, muted: r.muted }) });
        return new MuteRoomTrackResponse({ track });
    }
    case 'UpdateParticipant': {
        const r = parse(UpdateParticipantRequest);
        authorize(server, auth, r.room);
        const change = { name: r.name, metadata: r.metadata, permission: r.permission, attributes: r.attributes };
        // Kept for the participant's next join with its grant too, and while it is away (this
        // server restarted, its socket went): it must not come back with the name and role its
        // grant had before the host's change.
        const unsaved = saveFailure(() => server.overrides.set(r.room, r.identity, change), 'change');
        const p = participant(r.room, r.identity);
        applyOverride(p, change);
        p.changed();
        if (unsaved) throw unsaved;
        return p.info();
    }
    case 'SendData': {
        const r = parse(SendDataRequest);
        authorize(server, auth, r.room);
        const room = server.rooms.get(r.room);
        if (!room) throw new TwirpError(404, 'not_found', 'room not found');
        const packet = new DataPacket({
            kind: r.kind,
            destinationIdentities: r.destinationIdentities,
            value: { case: 'user', value: new UserPacket({ payload: r.data, topic: r.topic,
                destinationSids: r.destinationSids, destinationIdentities: r.destinationIdentities }) },
        });
        room.deliver(packet, r.kind === DataPacket_Kind.LOSSY ? 'lossy' : 'reliable');
        return new SendDataResponse();
    }
    // No media is written here: the recorder is the room's mark that it is recorded, which every
    // participant is told of in a room update.
    case 'Egress.StartRoomCompositeEgress': {
        const r = parse(RoomCompositeEgressRequest);
        authorizeRecording(server, auth, r.roomName);
        const room = server.rooms.get(r.roomName);
        if (!room) throw new TwirpError(404, 'not_found', 'room not found');
        const egressId = makeSid('EG_');
        room.setEgress(egressId, true);
        return new EgressInfo({ egressId, roomId: room.sid, roomName: room.name, status: EgressStatus.EGRESS_ACTIVE,
            startedAt: BigInt(Date.now()) * 1000000n });
    }
    case 'Egress.StopEgress': {
        const r = parse(StopEgressRequest);
        const room = [...server.rooms.values()].find((o) => o.hasEgress(r.egressId));
        // A token for another room learns nothing of this one's recorders.
        authorizeRecording(server, auth, room?.name ?? '');
        if (!room) throw new TwirpError(404, 'not_found', 'egress not found');
        room.setEgress(r.egressId, false);
        return new EgressInfo({ egressId: r.egressId, roomId: room.sid, roomName: room.name,
            status: EgressStatus.EGRESS_COMPLETE, endedAt: BigInt(Date.now()) * 1000000n });
    }
    default:
        throw new TwirpError(404, 'bad_route', `no method ${method}`);
    }
}
