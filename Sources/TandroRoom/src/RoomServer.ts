import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'http';
import type { Duplex } from 'stream';
import { WebSocketServer, type WebSocket, type RawData } from 'ws';
import {
    DisconnectReason, JoinResponse, LeaveRequest_Action, ReconnectResponse, ServerInfo,
    ServerInfo_Edition, SignalRequest, SignalResponse, LeaveRequest, Codec, JoinRequest,
} from '@livekit/protocol';
import type { KeyTable } from './keys';
import { checkJoinGrant, verifyToken, type Claims } from './token';
import { decodeJoinRequest, joinRequestFromQuery, permissionFromClaims, makeSid } from './wire';
import { Participant } from './Participant';
import { Room } from './Room';
import { handleTwirp } from './Twirp';
import { log } from './log';
import { clientConfiguration, iceServersFor } from './Network';

export interface ServerOptions {
    keys: KeyTable;
    v1: boolean;
    pingIntervalS: number;
    pingTimeoutS: number;
    departureTimeoutMs: number;
    allowSimulate: boolean;
    resume: boolean;
}

export const kServerVersion = '1.9.0';
export const kMaxSignalMessage = 1 << 20;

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
    private readonly nodeId = makeSid('ND_');
    private pingTimer: NodeJS.Timeout | null = null;

    constructor(readonly options: ServerOptions) {
        this.http = createServer((req, res) => this.onRequest(req, res));
        this.http.on('upgrade', (req, socket, head) => this.onUpgrade(req, socket, head));
        this.pingTimer = setInterval(() => this.checkPings(), 1000);
        this.pingTimer.unref();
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

    close(): void {
        for (const room of this.rooms.values()) room.close(DisconnectReason.SERVER_SHUTDOWN);
        if (this.pingTimer) clearInterval(this.pingTimer);
        this.wss.close();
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
        let join: JoinRequest;
        try {
            join = v1 ? decodeJoinRequest(url.searchParams.get('join_request') ?? '')
                : joinRequestFromQuery(url.searchParams);
        } catch {
            return [400, 'unreadable join request'];
        }
        return { claims: verdict.claims, room: verdict.claims.video!.room!, join, v1 };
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
            const verdict = this.admit(url, req);
            if (Array.isArray(verdict)) {
                res.writeHead(verdict[0], { 'content-type': 'text/plain' }).end(verdict[1]);
            } else {
                res.writeHead(200, { 'content-type': 'text/plain' }).end('success');
            }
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
        const url = new URL(req.url ?? '/', 'http://localhost');
        if (url.pathname !== '/rtc' && url.pathname !== '/rtc/v1') {
            refuse(socket, 404, 'not found');
            return;
        }
        const verdict = this.admit(url, req);
        if (Array.isArray(verdict)) {
            if (verdict[0] !== 404) log(`signal connection refused: ${verdict[1]}`);
            refuse(socket, verdict[0], verdict[1]);
            return;
        }
        this.wss.handleUpgrade(req, socket, head, (ws) => this.onSocket(ws, verdict));
    }

    private onSocket(ws: WebSocket, a: Admission): void {
        const room = this.room(a.room);
        let p: Participant | undefined;
        if (a.join.reconnect) {
            p = room.bySid(a.join.participantSid);
            if (!p || p.identity !== a.claims.sub) {
                // Not ours to resume (this server restarted, or the participant is gone): rejoin in full.
                log(`${a.room}: ${a.claims.sub} cannot resume ${a.join.participantSid}, asking for a rejoin`);
                sendLeaveAndClose(ws);
                return;
            }
            if (!this.options.resume) {
                // The WebRTC stack loses inbound data after an ICE restart: a full rejoin is reliable.
                log(`${a.room}: ${p.identity} asked to resume, asking for a rejoin instead`);
                sendLeaveAndClose(ws);
                return;
            }
            room.cancelDeparture(p);
            p.dropSocket();
            p.attach(ws);
            this.wire(ws, room, p);
            p.send({ case: 'reconnect', value: new ReconnectResponse({ iceServers: iceServersFor(p.identity),
                clientConfiguration: clientConfiguration(), serverInfo: this.serverInfo(p.serverProtocol) }) });
            log(`${a.room}: ${p.identity} resumed`);
            void p.offerSubscriber(true).catch((e) => log(`${p!.identity}: subscriber restart failed: ${String(e)}`));
            return;
        }
        p = new Participant({
            identity: a.claims.sub!, name: a.claims.name ?? '', metadata: a.claims.metadata ?? '',
            attributes: { ...(a.claims.attributes ?? {}) }, permission: permissionFromClaims(a.claims),
            request: a.join, v1: a.v1,
        }, room);
        p.attach(ws);
        room.add(p);
        this.wire(ws, room, p);
        p.send({ case: 'join', value: new JoinResponse({
            room: room.info(),
            participant: p.info(),
            otherParticipants: room.others(p),
            serverVersion: kServerVersion,
            iceServers: iceServersFor(p.identity),
            subscriberPrimary: !a.v1,
            clientConfiguration: clientConfiguration(),
            serverRegion: 'local',
            pingTimeout: this.options.pingTimeoutS,
            pingInterval: this.options.pingIntervalS,
            serverInfo: this.serverInfo(p.serverProtocol),
            enabledPublishCodecs: [new Codec({ mime: 'audio/opus' }), new Codec({ mime: 'video/VP8' })],
        }) });
        const offer = a.join.publisherOffer;
        if (a.v1 && offer && offer.sdp) {
            p.answerOffer(offer).catch((e) => log(`${p!.identity}: join offer failed: ${String(e)}`));
        }
        room.subscribeToAll(p);
        if (!a.v1) void p.offerSubscriber(false).catch((e) => log(`${p!.identity}: subscriber offer failed: ${String(e)}`));
    }

    private wire(ws: WebSocket, room: Room, p: Participant): void {
        ws.on('message', (data: RawData, isBinary: boolean) => {
            let req: SignalRequest;
            try {
                if (!isBinary) throw new Error('text frame');
                req = SignalRequest.fromBinary(toBuffer(data));
            } catch {
                log(`${room.name}: ${p.identity}: malformed signal message, closing its socket`);
                ws.close(1007, 'malformed signal message');
                return;
            }
            p.handle(req);
        });
        ws.on('error', (e) => {
            log(`${room.name}: ${p.identity}: signal socket error, closing it: ${e.message}`);
        });
        ws.on('close', () => {
            if (p.detach(ws)) room.socketLost(p);
        });
    }

    private checkPings(): void {
        const limit = this.options.pingTimeoutS * 1000;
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
    const reason = status === 404 ? 'Not Found' : status === 401 ? 'Unauthorized' : 'Bad Request';
    socket.end(`HTTP/1.1 ${status} ${reason}\r\nContent-Type: text/plain\r\nContent-Length: ${Buffer.byteLength(text)}\r\n`
        + `Connection: close\r\n\r\n${text}`);
}

function sendLeaveAndClose(ws: WebSocket): void {
    const leave = new SignalResponse({ message: { case: 'leave', value: new LeaveRequest({ canReconnect: true,
        action: LeaveRequest_Action.RECONNECT, reason: DisconnectReason.STATE_MISMATCH }) } });
    ws.send(leave.toBinary(), () => ws.close());
}
