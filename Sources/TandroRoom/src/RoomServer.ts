import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'http';
import type { Socket } from 'net';
import type { Duplex } from 'stream';
import { WebSocketServer, type WebSocket, type RawData } from 'ws';
import {
    DisconnectReason, JoinResponse, LeaveRequest_Action, ReconnectResponse, ServerInfo,
    ServerInfo_Edition, SignalRequest, ParticipantUpdate, SignalResponse, LeaveRequest, Codec, JoinRequest,
} from '@livekit/protocol';
import type { KeyTable } from './keys';
import { checkJoinGrant, grantedCap, issuedAt, verifyToken, type Claims } from './token';
import { fetchOutstanding, Revocations } from './revocations';
import { applyOverride, Overrides } from './overrides';
import { decodeJoinRequest, joinRequestFromQuery, permissionFromClaims, makeSid } from './wire';
import { Participant } from './Participant';
import { Room } from './Room';
import { handleTwirp } from './Twirp';
import { log } from './log';
import { clientConfiguration, iceServersFor } from './ClientNetwork';
import { joinResponseBytes } from './SignalBytes';

export interface ServerOptions {
    keys: KeyTable;
    v1: boolean;
    pingIntervalS: number;
    pingTimeoutS: number;
    departureTimeoutMs: number;
    allowSimulate: boolean;
    resume: boolean;
    // Where revocations are kept across restarts; none kept without it.
    revocationsFile?: string;
    // Where the host's changes to participants (names, roles) are kept across restarts.
    overridesFile?: string;
    // The service's address (http://…): at start this server asks it for the revocations it has
    // not handed over yet, and admits nobody before it has them or kServiceWaitMs has passed.
    serviceUrl?: string;
    // Participants a room seats at most, unless its grants name fewer (kDefaultMaxParticipants).
    maxParticipants?: number;
    // How long a connection may take to send its request's headers, an upgrade's included.
    upgradeTimeoutMs?: number;
    // Connections waiting for their request at most at once; past it the oldest is closed.
    maxPendingConnections?: number;
}

export const kDefaultMaxParticipants = 300;
export const kDefaultUpgradeTimeoutMs = 10000;
export const kDefaultMaxPendingConnections = 2000;
// How long joins wait at start for the service's outstanding revocations; how long it is asked
// for them in all, and how many requests wait meanwhile.
const kServiceWaitMs = 5000;
const kServiceAskMs = 120000;
const kMaxAtDoor = 2000;
// How long a server going away waits for its last words to its clients to leave.
const kShutdownGraceMs = 1000;
const kShuttingDown = 'this server is restarting: join again shortly';

export const kServerVersion = '1.9.0';
export const kMaxSignalMessage = 1 << 20;
// Signal requests waiting for a participant's rate budget; past either bound its socket is closed.
const kMaxQueuedSignal = 256;
const kMaxQueuedSignalBytes = 4 << 20;
// The pings are checked every second: a check this late means the server itself was not running.
const kServerStallMs = 3000;
const kSeatTaken = 'this identity is already in the room';
const kStarting = 'the room server is starting, try again in a moment';
const roomFullText = (cap: number) => `this room is full: it seats at most ${cap} participants`;

interface Admission {
    claims: Claims;
    room: string;
    join: JoinRequest;
    v1: boolean;
}

// The HTTP side: signal sockets on /rtc and /rtc/v1, their validate calls, and the server API.
export class RoomServer {
    readonly http: Server;
    private readonly wss = new WebSocketServer({ noServer: true, maxPayload: kMaxSignalMessage });
    readonly rooms = new Map<string, Room>();
    readonly revocations: Revocations;
    readonly overrides: Overrides;
    private readonly joins: (() => void)[] = [];
    // Room → identities whose joins wait their turn in `joins`: they hold seats already.
    private readonly waiting = new Map<string, string[]>();
    private readonly nodeId = makeSid('ND_');
    private pingTimer: NodeJS.Timeout | null = null;
    private lastPingCheck = Date.now();
    // Connections that have not brought their request yet, oldest first, with their deadlines.
    private readonly pending = new Map<Socket, NodeJS.Timeout>();
    // Requests for a seat (validate calls and upgrades) that came before the doors opened.
    private doorsOpen: boolean;
    private readonly atDoor: (() => void)[] = [];
    private shuttingDown = false;

    constructor(readonly options: ServerOptions) {
        this.revocations = new Revocations(undefined, options.revocationsFile);
        this.overrides = new Overrides(undefined, options.overridesFile);
        this.doorsOpen = !options.serviceUrl;
        if (options.serviceUrl) void this.askOutstanding(options.serviceUrl);
        // Node drops a connection whose request headers are not in by then (an upgrade left
        // half-sent holds a socket and its memory), and looks every second, not every 30.
        const headersMs = options.upgradeTimeoutMs ?? kDefaultUpgradeTimeoutMs;
        this.http = createServer({ headersTimeout: headersMs, requestTimeout: Math.max(headersMs, 30000),
            connectionsCheckingInterval: Math.min(1000, headersMs) }, (req, res) => this.onRequest(req, res));
        this.http.on('connection', (socket: Socket) => this.onConnection(socket, headersMs));
        this.http.on('request', (req: IncomingMessage) => this.settled(req.socket));
        this.http.on('upgrade', (req, socket, head) => this.onUpgrade(req, socket, head));
        this.pingTimer = setInterval(() => this.checkPings(), 1000);
        this.pingTimer.unref();
    }

    // Node times a request's headers only once its first byte is in: a connection that sends
    // nothing would hold its socket (a file of the server's) for good. Each one has until the
    // upgrade timeout to bring its request, and the oldest of too many that have not gives way.
    private onConnection(socket: Socket, ms: number): void {
        const pending = this.pending;
        if (pending.size >= (this.options.maxPendingConnections ?? kDefaultMaxPendingConnections)) {
            const [oldest, timer] = pending.entries().next().value as [Socket, NodeJS.Timeout];
            clearTimeout(timer);
            pending.delete(oldest);
            oldest.destroy();
        }
        const timer = setTimeout(() => {
            pending.delete(socket);
            socket.destroy();
        }, ms);
        timer.unref();
        pending.set(socket, timer);
        socket.once('close', () => this.settled(socket));
    }

    // The connection brought its request: the request's own timeouts (or the signal socket's pings) rule it now.
    private settled(socket: Duplex): void {
        const timer = this.pending.get(socket as Socket);
        if (timer === undefined) return;
        clearTimeout(timer);
        this.pending.delete(socket as Socket);
    }

    private async askOutstanding(serviceUrl: string): Promise<void> {
        const secret = [...this.options.keys.values()][0];
        const started = Date.now();
        const late = setTimeout(() => {
            log(`the service at ${serviceUrl} has not handed over its outstanding revocations in `
                + `${kServiceWaitMs / 1000} s: admitting without them, asking on`);
            this.openDoors();
        }, kServiceWaitMs);
        late.unref();
        for (let attempt = 0; Date.now() - started < kServiceAskMs; attempt++) {
            try {
                const rows = await fetchOutstanding(serviceUrl, secret, 2000);
                let unsaved = 0;
                for (const [room, identity, at] of rows) {
                    try {
                        if (identity === null) this.revocations.room(room, at);
                        else this.revocations.participant(room, identity, at);
                    } catch {
                        // Held in memory all the same; the service keeps it until it is taken.
                        unsaved++;
                    }
                }
                log(`${rows.length} outstanding revocation${rows.length === 1 ? '' : 's'} from the service`
                    + (unsaved ? `, ${unsaved} not saved` : ''));
                break;
            } catch (e) {
                if (attempt === 0) log(`the service's outstanding revocations: ${(e as Error).message}; asking again`);
                await new Promise((r) => setTimeout(r, 500).unref());
            }
        }
        clearTimeout(late);
        this.openDoors();
    }

    private openDoors(): void {
        if (this.doorsOpen) return;
        this.doorsOpen = true;
        for (const go of this.atDoor.splice(0)) go();
    }

    // Runs `go` once the doors are open; false (the caller refuses) when too many wait already.
    private whenOpen(go: () => void): boolean {
        if (this.doorsOpen) {
            go();
            return true;
        }
        if (this.atDoor.length >= kMaxAtDoor) return false;
        this.atDoor.push(go);
        return true;
    }

    listen(port: number, host: string): Promise<number> {
        return new Promise((resolve, reject) => {
            this.http.once('error', reject);
            this.http.listen(port, host, () => {
                const addr = this.http.address();
                resolve(typeof addr === 'object' && addr ? addr.port : port);
            });
        });
    }

    // The server goes away (a restart, a stop): its clients are told to come back, and rejoin on
    // their own once a server listens here again. Nobody is let in meanwhile; the sockets get up to
    // `graceMs` to take the word before everything closes.
    async shutdown(graceMs = kShutdownGraceMs): Promise<void> {
        if (this.shuttingDown) return;
        this.shuttingDown = true;
        this.closeRooms();
        const end = Date.now() + graceMs;
        const unsent = () => [...this.wss.clients].some((ws) => ws.readyState !== ws.CLOSED && ws.bufferedAmount > 0);
        while (unsent() && Date.now() < end) await new Promise((r) => setTimeout(r, 10));
        this.close();
    }

    private closeRooms(): void {
        for (const room of [...this.rooms.values()]) room.close(DisconnectReason.SERVER_SHUTDOWN, LeaveRequest_Action.RECONNECT);
    }

    close(): void {
        this.shuttingDown = true;
        this.closeRooms();
        if (this.pingTimer) clearInterval(this.pingTimer);
        this.wss.close();
        this.revocations.close();
        this.http.close();
        this.http.closeAllConnections();
    }

    room(name: string): Room {
        let room = this.rooms.get(name);
        if (!room) {
            room = new Room(name, this.options, (r) => {
                if (this.rooms.get(r.name) === r && r.list().length === 0) this.rooms.delete(r.name);
            });
            this.rooms.set(name, room);
        }
        return room;
    }

    serverInfo(protocol: number): ServerInfo {
        return new ServerInfo({ edition: ServerInfo_Edition.Standard, version: kServerVersion, protocol,
            nodeId: this.nodeId, region: 'local' });
    }

    // Checks a signal connection's token and request; an error is [status, text].
    private admit(url: URL, req: IncomingMessage): Admission | [number, string] {
        const v1 = url.pathname.startsWith('/rtc/v1');
        if (v1 && !this.options.v1) return [404, 'not found'];
        const auth = req.headers.authorization ?? '';
        const token = url.searchParams.get('access_token') ?? (auth.startsWith('Bearer ') ? auth.slice(7) : '');
        if (!token) return [401, 'no access token'];
        const verdict = verifyToken(token, this.options.keys);
        if (!verdict.ok) return [401, verdict.reason];
        const grantError = checkJoinGrant(verdict.claims);
        if (grantError) return [401, grantError];
        const claims = verdict.claims;
        if (this.revocations.revoked(claims.video!.room!, claims.sub!, issuedAt(claims))) {
            return [401, 'token was revoked'];
        }
        let join: JoinRequest;
        try {
            join = v1 ? decodeJoinRequest(url.searchParams.get('join_request') ?? '')
                : joinRequestFromQuery(url.searchParams);
        } catch {
            return [400, 'unreadable join request'];
        }
        if (!join.reconnect && this.seatTaken(claims, join)) return [409, kSeatTaken];
        const full = join.reconnect ? undefined : this.roomFull(claims, true);
        if (full !== undefined) return [403, roomFullText(full)];
        return { claims, room: claims.video!.room!, join, v1 };
    }

    // The room's cap when it has no seat left for this grant, else undefined. A seat under the
    // grant's own identity is taken over, not added to; a hidden participant (a recorder) takes
    // no seat and is never refused. `waitingToo`: joins still waiting their turn count as seated.
    private roomFull(claims: Claims, waitingToo: boolean): number | undefined {
        if (claims.video!.hidden) return undefined;
        const name = claims.video!.room!;
        const cap = Math.min(this.options.maxParticipants ?? kDefaultMaxParticipants, grantedCap(claims) ?? Infinity);
        const seated = new Set<string>();
        for (const p of this.rooms.get(name)?.list() ?? []) if (!p.permission.hidden) seated.add(p.identity);
        if (waitingToo) for (const identity of this.waiting.get(name) ?? []) seated.add(identity);
        return !seated.has(claims.sub!) && seated.size >= cap ? cap : undefined;
    }

    // A grant no newer than the present seat's is a copy of it (or of an older one): it does not
    // push out a seat that is still connected and was not asked to come back. A full rejoin that
    // names the seat's sid is that seat's own client, whose old socket may not have closed yet
    // (its address went away): it replaces the seat at once.
    private seatTaken(claims: Claims, join: JoinRequest): boolean {
        const seated = this.rooms.get(claims.video!.room!)?.byIdentity(claims.sub!);
        return !!seated && seated.connected && !seated.rejoinAsked && issuedAt(claims) <= seated.issuedAt
            && join.participantSid !== seated.sid;
    }

    private onRequest(req: IncomingMessage, res: ServerResponse): void {
        const url = new URL(req.url ?? '/', 'http://localhost');
        // Browser clients call validate from their page's origin; a token, not a cookie, authorises.
        res.setHeader('access-control-allow-origin', '*');
        if (req.method === 'OPTIONS') {
            res.writeHead(204, { 'access-control-allow-methods': 'GET, POST',
                'access-control-allow-headers': 'authorization, content-type', 'access-control-max-age': '600' }).end();
            return;
        }
        if (url.pathname === '/rtc/validate' || url.pathname === '/rtc/v1/validate') {
            if (this.shuttingDown) {
                res.writeHead(503, { 'content-type': 'text/plain' }).end(kShuttingDown);
                return;
            }
            const answer = () => {
                if (res.destroyed) return;
                const verdict = this.admit(url, req);
                if (Array.isArray(verdict)) {
                    res.writeHead(verdict[0], { 'content-type': 'text/plain' }).end(verdict[1]);
                } else {
                    res.writeHead(200, { 'content-type': 'text/plain' }).end('success');
                }
            };
            if (!this.whenOpen(answer)) res.writeHead(503, { 'content-type': 'text/plain' }).end(kStarting);
            return;
        }
        if (url.pathname.startsWith('/twirp/')) {
            handleTwirp(this, url.pathname, req, res);
            return;
        }
        res.writeHead(url.pathname === '/' ? 200 : 404, { 'content-type': 'text/plain' })
            .end(url.pathname === '/' ? 'OK' : 'not found');
    }

    private onUpgrade(req: IncomingMessage, socket: Duplex, head: Buffer): void {
        // Node leaves an upgrading socket without an error handler: a client that resets it
        // mid-way (as one does on its v1 refusal) would otherwise end the server.
        socket.on('error', () => socket.destroy());
        this.settled(socket);
        const url = new URL(req.url ?? '/', 'http://localhost');
        if (url.pathname !== '/rtc' && url.pathname !== '/rtc/v1') {
            refuse(socket, 404, 'not found');
            return;
        }
        if (this.shuttingDown) {
            refuse(socket, 503, kShuttingDown);
            return;
        }
        const go = () => {
            if (socket.destroyed) return;
            const verdict = this.admit(url, req);
            if (Array.isArray(verdict)) {
                if (verdict[0] !== 404) log(`signal connection refused: ${verdict[1]}`);
                refuse(socket, verdict[0], verdict[1]);
                return;
            }
            this.wss.handleUpgrade(req, socket, head, (ws) => this.admitLater(ws, verdict));
        };
        if (!this.whenOpen(go)) refuse(socket, 503, kStarting);
    }

    // Joins are set up one per event-loop turn, so a crowd arriving at once does not hold up the
    // media and data of those already in: their I/O runs between one join and the next.
    private admitLater(ws: WebSocket, a: Admission): void {
        const early: [RawData, boolean][] = [];
        const hold = (data: RawData, isBinary: boolean) => early.push([data, isBinary]);
        // A fault before its join is set up (a frame past the size limit) closes only this socket.
        const fault = (e: Error) => log(`signal socket error before its join, closing it: ${e.message}`);
        ws.on('message', hold);
        ws.on('error', fault);
        const seats = !a.join.reconnect && !a.claims.video!.hidden;
        const waiting = this.waiting.get(a.room) ?? [];
        if (seats) {
            waiting.push(a.claims.sub!);
            this.waiting.set(a.room, waiting);
        }
        this.joins.push(() => {
            ws.off('message', hold);
            ws.off('error', fault);
            if (seats) {
                waiting.splice(waiting.indexOf(a.claims.sub!), 1);
                if (waiting.length === 0 && this.waiting.get(a.room) === waiting) this.waiting.delete(a.room);
            }
            if (ws.readyState !== ws.OPEN) return;
            this.onSocket(ws, a);
            for (const [data, isBinary] of early) ws.emit('message', data, isBinary);
        });
        if (this.joins.length === 1) setImmediate(() => this.nextJoin());
    }

    private nextJoin(): void {
        const join = this.joins.shift();
        if (!join) return;
        try {
            join();
        } catch (e) {
            log(`join failed: ${String(e)}`);
        }
        if (this.joins.length) setImmediate(() => this.nextJoin());
    }

    private onSocket(ws: WebSocket, a: Admission): void {
        if (this.shuttingDown) {
            sendLeaveAndClose(ws, DisconnectReason.SERVER_SHUTDOWN);
            return;
        }
        let p: Participant | undefined;
        if (a.join.reconnect) {
            // Looked up, not opened: a room opened for a resume that fails would never close.
            const room = this.rooms.get(a.room);
            p = room?.bySid(a.join.participantSid);
            if (!room || !p || p.identity !== a.claims.sub) {
                // Not ours to resume (this server restarted, or the participant is gone): rejoin in full.
                log(`${a.room}: ${a.claims.sub} cannot resume ${a.join.participantSid}, asking for a rejoin`);
                sendLeaveAndClose(ws);
                return;
            }
            if (!this.options.resume) {
                // The WebRTC stack loses inbound data after an ICE restart: a full rejoin is reliable.
                log(`${a.room}: ${p.identity} asked to resume, asking for a rejoin instead`);
                p.rejoinAsked = true;
                sendLeaveAndClose(ws);
                return;
            }
            room.cancelDeparture(p);
            p.dropSocket();
            p.attach(ws);
            this.wire(ws, room, p);
            p.send({ case: 'reconnect', value: new ReconnectResponse({ iceServers: iceServersFor(p.identity),
                clientConfiguration: clientConfiguration(), serverInfo: this.serverInfo(p.serverProtocol) }) });
            // A resumed client rebuilds its list of the others from an update after the reconnect answer.
            p.send({ case: 'update', value: new ParticipantUpdate({ participants: room.others(p) }) });
            room.sendSpeakers(p);
            log(`${a.room}: ${p.identity} resumed`);
            void p.offerSubscriber(true).catch((e) => log(`${p!.identity}: subscriber restart failed: ${String(e)}`));
            return;
        }
        const room = this.room(a.room);
        // Checked again: a seat may have been taken while this join waited its turn.
        if (this.seatTaken(a.claims, a.join)) {
            refuseJoin(ws, a, DisconnectReason.DUPLICATE_IDENTITY, kSeatTaken);
            return;
        }
        const full = this.roomFull(a.claims, false);
        if (full !== undefined) {
            refuseJoin(ws, a, DisconnectReason.JOIN_FAILURE, roomFullText(full));
            return;
        }
        p = new Participant({
            identity: a.claims.sub!, name: a.claims.name ?? '', metadata: a.claims.metadata ?? '',
            attributes: { ...(a.claims.attributes ?? {}) }, permission: permissionFromClaims(a.claims),
            request: a.join, v1: a.v1, issuedAt: issuedAt(a.claims),
        }, room);
        const changed = this.overrides.for(a.room, p.identity, p.issuedAt);
        if (changed) applyOverride(p, changed);
        p.attach(ws);
        room.add(p);
        this.wire(ws, room, p);
        const join = new JoinResponse({
            room: room.info(),
            participant: p.info(),
            serverVersion: kServerVersion,
            iceServers: iceServersFor(p.identity),
            subscriberPrimary: !a.v1,
            // On /rtc the client would otherwise connect its publisher only when it first sends,
            // and its first data or track would wait for that negotiation.
            fastPublish: !a.v1,
            clientConfiguration: clientConfiguration(),
            serverRegion: 'local',
            pingTimeout: this.options.pingTimeoutS,
            pingInterval: this.options.pingIntervalS,
            serverInfo: this.serverInfo(p.serverProtocol),
            enabledPublishCodecs: [new Codec({ mime: 'audio/opus' }), new Codec({ mime: 'video/VP8' })],
        });
        p.sendBytes(joinResponseBytes(join, room.othersTo(p).map((o) => o.encodedInfo())));
        room.sendSpeakers(p);
        const offer = a.join.publisherOffer;
        if (a.v1 && offer && offer.sdp) {
            p.answerOffer(offer).catch((e) => log(`${p!.identity}: join offer failed: ${String(e)}`));
        }
        room.subscribeToAll(p);
        if (!a.v1) void p.offerSubscriber(false).catch((e) => log(`${p!.identity}: subscriber offer failed: ${String(e)}`));
    }

    // Signal requests run as the participant's rate budget allows; past it the socket stops being
    // read, and a client that keeps pushing regardless is cut off.
    private wire(ws: WebSocket, room: Room, p: Participant): void {
        const queue: Buffer[] = [];
        let queuedBytes = 0;
        let timer: NodeJS.Timeout | null = null;
        const run = (bytes: Buffer) => {
            let req: SignalRequest;
            try {
                req = SignalRequest.fromBinary(bytes);
            } catch {
                log(`${room.name}: ${p.identity}: malformed signal message, closing its socket`);
                ws.close(1007, 'malformed signal message');
                return;
            }
            p.handle(req);
        };
        const drain = () => {
            timer = null;
            while (queue.length && ws.readyState === ws.OPEN && p.signalBudget.take()) {
                const bytes = queue.shift()!;
                queuedBytes -= bytes.length;
                run(bytes);
            }
            if (queue.length && ws.readyState === ws.OPEN) timer = setTimeout(drain, p.signalBudget.waitMs());
            else ws.resume();
        };
        ws.on('message', (data: RawData, isBinary: boolean) => {
            if (ws.readyState !== ws.OPEN) return;
            if (!isBinary) {
                log(`${room.name}: ${p.identity}: malformed signal message, closing its socket`);
                ws.close(1007, 'malformed signal message');
                return;
            }
            const bytes = toBuffer(data);
            if (queue.length === 0 && p.signalBudget.take()) {
                run(bytes);
                return;
            }
            if (queue.length >= kMaxQueuedSignal || queuedBytes + bytes.length > kMaxQueuedSignalBytes) {
                log(`${room.name}: ${p.identity}: signal requests too fast, closing its socket`);
                queue.length = 0;
                queuedBytes = 0;
                // Read on, so the closing handshake completes; what still comes is dropped above.
                ws.resume();
                ws.close(1008, 'signal rate exceeded');
                return;
            }
            queue.push(bytes);
            queuedBytes += bytes.length;
            ws.pause();
            if (!timer) timer = setTimeout(drain, p.signalBudget.waitMs());
        });
        ws.on('error', (e) => {
            log(`${room.name}: ${p.identity}: signal socket error, closing it: ${e.message}`);
        });
        ws.on('close', () => {
            if (timer) clearTimeout(timer);
            queue.length = 0;
            if (p.detach(ws)) room.socketLost(p);
        });
    }

    private checkPings(): void {
        const limit = this.options.pingTimeoutS * 1000;
        const now = Date.now();
        const gap = now - this.lastPingCheck;
        this.lastPingCheck = now;
        if (gap > kServerStallMs) {
            // This process did not run (stopped, swapped out): the pings sent meanwhile wait unread
            // in the sockets, and dropping everyone for them would end a class the clients kept.
            log(`no ping check for ${gap} ms: every participant's ping clock starts again`);
            for (const room of this.rooms.values()) for (const p of room.list()) p.lastPing = Math.max(p.lastPing, now);
            return;
        }
        for (const room of this.rooms.values()) {
            for (const p of room.list()) {
                if (p.connected && Date.now() - p.lastPing > limit) {
                    log(`${room.name}: ${p.identity}: no ping for ${this.options.pingTimeoutS} s, dropping its socket`);
                    p.dropSocket(1000, 'ping timeout');
                    room.socketLost(p);
                }
            }
        }
    }
}

function toBuffer(data: RawData): Buffer {
    if (Buffer.isBuffer(data)) return data;
    if (Array.isArray(data)) return Buffer.concat(data);
    return Buffer.from(data);
}

function refuse(socket: Duplex, status: number, text: string): void {
    const reason = status === 404 ? 'Not Found' : status === 401 ? 'Unauthorized' : status === 403 ? 'Forbidden'
        : status === 409 ? 'Conflict' : status === 503 ? 'Service Unavailable' : 'Bad Request';
    socket.end(`HTTP/1.1 ${status} ${reason}\r\nContent-Type: text/plain\r\nContent-Length: ${Buffer.byteLength(text)}\r\n`
        + `Connection: close\r\n\r\n${text}`);
}

function refuseJoin(ws: WebSocket, a: Admission, reason: DisconnectReason, text: string): void {
    log(`${a.room}: ${a.claims.sub}: ${text}, join refused`);
    ws.send(new SignalResponse({ message: { case: 'leave', value: new LeaveRequest({ canReconnect: false,
        action: LeaveRequest_Action.DISCONNECT, reason }) } }).toBinary(), () => ws.close(1008, text));
}

function sendLeaveAndClose(ws: WebSocket, reason = DisconnectReason.STATE_MISMATCH): void {
    const leave = new SignalResponse({ message: { case: 'leave', value: new LeaveRequest({ canReconnect: true,
        action: LeaveRequest_Action.RECONNECT, reason }) } });
    ws.send(leave.toBinary(), () => ws.close());
}
