import {
    ConnectionQuality, ConnectionQualityInfo, ConnectionQualityUpdate, SpeakerInfo, SpeakersChanged, TrackType,
    DataPacket, DataPacket_Kind, DisconnectReason, LeaveRequest_Action, ParticipantInfo, Room as RoomInfo,
    SignalRequest, SignalResponse, Codec, RoomUpdate,
} from '@livekit/protocol';
import type { Reliability } from './PeerTransport';
import { type DataBudget, freshDataBudget, Participant, type ParticipantHost } from './Participant';
import type { PublishedMedia } from './Media';
import { log } from './log';
import { makeSid } from './wire';
import { updateBytes } from './SignalBytes';

const signal = (message: SignalResponse['message']) => new SignalResponse({ message }).toBinary();

// A speaker is active above this level (linear; -40 dBov), judged every tick on smoothed levels.
const kActiveLevel = 0.01;
const kSpeakerTickMs = 300;
const kQualityTickMs = 2000;
// Least time between two participant update flushes under a burst of changes.
const kUpdateSpacingMs = 50;

export interface RoomOptions {
    departureTimeoutMs: number;
    allowSimulate: boolean;
}

// The participants of one room, their updates and the data relay between them.
export class Room implements ParticipantHost {
    readonly sid = makeSid('RM_');
    readonly createdAt = Date.now();
    private readonly participants = new Map<string, Participant>();
    // Per identity, for the room's life: a participant asked back after a flood keeps what it spent.
    private readonly budgets = new Map<string, DataBudget>();
    private readonly departures = new Map<string, NodeJS.Timeout>();
    private readonly levels = new Map<string, number>();
    private readonly speaking = new Map<string, boolean>();
    private readonly qualities = new Map<string, ConnectionQuality>();
    private timers: NodeJS.Timeout[] = [];
    private readonly qualityTold = new WeakSet<Participant>();
    // Participant changes wait here and go out together: one update per flush, not one per change.
    // `quiet`: the participant itself is not told (a join it learnt of from its join response).
    private readonly dirty = new Map<string, { info: ParticipantInfo; quiet: boolean }>();
    private flushTimer: NodeJS.Timeout | NodeJS.Immediate | null = null;
    private lastFlush = 0;
    // The recorders running on this room, by egress id: while one runs the room is recorded.
    private readonly egresses = new Set<string>();

    constructor(readonly name: string, private readonly options: RoomOptions, private readonly onEmpty: (r: Room) => void) {}

    info(): RoomInfo {
        return new RoomInfo({
            sid: this.sid,
            name: this.name,
            emptyTimeout: 300,
            departureTimeout: Math.ceil(this.options.departureTimeoutMs / 1000),
            creationTime: BigInt(Math.floor(this.createdAt / 1000)),
            creationTimeMs: BigInt(this.createdAt),
            numParticipants: this.participants.size,
            enabledCodecs: [new Codec({ mime: 'audio/opus' }), new Codec({ mime: 'video/VP8' })],
            activeRecording: this.egresses.size > 0,
        });
    }

    hasEgress(egressId: string): boolean {
        return this.egresses.has(egressId);
    }

    get recording(): boolean {
        return this.egresses.size > 0;
    }

    // A recorder starts or stops: everyone in the room is told when that turns the room recorded
    // or not, as the join of a newcomer tells it from `info()`.
    setEgress(egressId: string, running: boolean): void {
        const was = this.recording;
        if (running) this.egresses.add(egressId);
        else this.egresses.delete(egressId);
        if (was === this.recording) return;
        log(`${this.name}: ${this.recording ? 'recorded' : 'no longer recorded'}`);
        const bytes = signal({ case: 'roomUpdate', value: new RoomUpdate({ room: this.info() }) });
        for (const p of this.participants.values()) p.sendBytes(bytes);
    }

    list(): Participant[] {
        return [...this.participants.values()];
    }

    bySid(sid: string): Participant | undefined {
        return this.participants.get(sid);
    }

    byIdentity(identity: string): Participant | undefined {
        return this.list().find((p) => p.identity === identity);
    }

    // A second connection under one identity replaces the first.
    add(p: Participant): void {
        const old = this.byIdentity(p.identity);
        if (old) {
            old.sendLeave(LeaveRequest_Action.DISCONNECT, DisconnectReason.DUPLICATE_IDENTITY);
            this.remove(old, DisconnectReason.DUPLICATE_IDENTITY);
        }
        this.participants.set(p.sid, p);
        this.startTimers();
        log(`${this.name}: ${p.identity} joined as ${p.sid}${p.v1 ? ' (v1)' : ''}`);
        this.broadcast(p.info(), true);
    }

    others(p: Participant): ParticipantInfo[] {
        return this.othersTo(p).map((o) => o.info());
    }

    othersTo(p: Participant): Participant[] {
        return this.list().filter((o) => o !== p && !o.permission.hidden);
    }

    participantChanged(p: Participant): void {
        if (this.participants.get(p.sid) !== p) return;
        this.broadcast(p.info());
    }

    dataBudget(identity: string): DataBudget {
        let b = this.budgets.get(identity);
        if (!b) {
            b = freshDataBudget();
            this.budgets.set(identity, b);
        }
        return b;
    }

    audience(p: Participant): number {
        return this.participants.size - (this.participants.get(p.sid) === p ? 1 : 0);
    }

    hasTrack(p: Participant, trackSid: string): boolean {
        for (const o of this.participants.values()) if (o !== p && o.tracks.some((t) => t.sid === trackSid)) return true;
        return false;
    }

    publishedMedia(p: Participant, trackSid: string): { from: Participant; media: PublishedMedia } | null {
        for (const o of this.participants.values()) {
            if (o === p) continue;
            const media = o.media.get(trackSid);
            if (media) return { from: o, media };
        }
        return null;
    }

    // A publisher's track began to arrive: everyone else gets it.
    mediaPublished(from: Participant, media: PublishedMedia): void {
        for (const p of this.participants.values()) if (p !== from) p.offered(from, media);
    }

    // A publisher stopped a track: nobody receives it any more.
    mediaUnpublished(from: Participant, trackSid: string): void {
        for (const p of this.participants.values()) if (p !== from) p.trackGone(trackSid);
    }

    // A newcomer gets what the others already publish.
    subscribeToAll(p: Participant): void {
        for (const o of this.participants.values()) {
            if (o === p) continue;
            for (const m of o.media.values()) p.offered(o, m);
        }
    }

    leave(p: Participant, reason: DisconnectReason): void {
        this.remove(p, reason);
    }

    remove(p: Participant, reason: DisconnectReason): void {
        if (this.participants.get(p.sid) !== p) return;
        this.participants.delete(p.sid);
        this.cancelDeparture(p);
        for (const o of this.participants.values())
            for (const sid of p.media.keys()) o.trackGone(sid);
        p.close();
        log(`${this.name}: ${p.identity} left (${DisconnectReason[reason]})`);
        const info = p.info();
        info.disconnectReason = reason;
        this.broadcast(info);
        // Checked later: a rejoin removes the old participant just before adding the new one.
        this.levels.delete(p.sid);
        this.speaking.delete(p.sid);
        this.qualities.delete(p.sid);
        queueMicrotask(() => {
            if (this.participants.size === 0) {
                this.stopTimers();
                this.onEmpty(this);
            }
        });
    }

    // The signal socket went away without a leave: keep the participant a while for a resume.
    socketLost(p: Participant): void {
        if (this.participants.get(p.sid) !== p || this.departures.has(p.sid)) return;
        this.departures.set(p.sid, setTimeout(() => {
            this.departures.delete(p.sid);
            if (!p.connected) this.remove(p, DisconnectReason.CONNECTION_TIMEOUT);
        }, this.options.departureTimeoutMs));
    }

    cancelDeparture(p: Participant): void {
        const t = this.departures.get(p.sid);
        if (t) clearTimeout(t);
        this.departures.delete(p.sid);
    }

    // The sender is who the token says; a packet's own sender fields are never passed on, and a
    // packet that speaks for somebody else inside is not relayed.
    relayData(from: Participant, packet: DataPacket, kind: Reliability): void {
        const refused = refusedFrom(from, packet);
        if (refused) {
            log(`${this.name}: ${from.identity}: dropped ${refused}`);
            return;
        }
        this.deliver(packet, kind, from);
    }

    // Packets from the service's API carry no sender.
    deliver(packet: DataPacket, kind: Reliability, from?: Participant): void {
        const identity = from?.identity ?? '';
        const sid = from?.sid ?? '';
        // Some clients mark every packet lossy: the channel it came on says what it is.
        packet.kind = kind === 'lossy' ? DataPacket_Kind.LOSSY : DataPacket_Kind.RELIABLE;
        packet.participantIdentity = identity;
        packet.participantSid = sid;
        const destIdentities = new Set(packet.destinationIdentities);
        const destSids = new Set<string>();
        if (packet.value.case === 'user') {
            const u = packet.value.value;
            u.participantIdentity = identity;
            u.participantSid = sid;
            for (const d of u.destinationIdentities) destIdentities.add(d);
            for (const d of u.destinationSids) destSids.add(d);
        }
        const bytes = Buffer.from(packet.toBinary());
        const all = destIdentities.size === 0 && destSids.size === 0;
        for (const p of this.participants.values()) {
            if (p === from || !p.permission.canSubscribe) continue;
            if (all || destIdentities.has(p.identity) || destSids.has(p.sid)) p.sendData(kind, bytes, sid);
        }
    }

    private startTimers(): void {
        if (this.timers.length) return;
        const speakers = setInterval(() => this.tickSpeakers(), kSpeakerTickMs);
        const quality = setInterval(() => this.tickQuality(), kQualityTickMs);
        speakers.unref();
        quality.unref();
        this.timers = [speakers, quality];
    }

    private stopTimers(): void {
        for (const t of this.timers) clearInterval(t);
        this.timers = [];
    }

    // Who speaks, from the audio levels publishers put in their packets; only changes are sent.
    private tickSpeakers(): void {
        const changed: SpeakerInfo[] = [];
        for (const p of this.participants.values()) {
            let level = 0;
            for (const m of p.media.values()) {
                if (m.info.type !== TrackType.AUDIO) continue;
                const l = m.takeLevel();
                if (!m.info.muted) level = Math.max(level, l);
            }
            const smoothed = 0.5 * (this.levels.get(p.sid) ?? 0) + 0.5 * level;
            this.levels.set(p.sid, smoothed);
            const active = smoothed > kActiveLevel;
            const was = this.speaking.get(p.sid) ?? false;
            if (active !== was || (active && Math.abs(smoothed - level) > 0.05)) {
                this.speaking.set(p.sid, active);
                changed.push(new SpeakerInfo({ sid: p.sid, level: active ? smoothed : 0, active }));
            }
        }
        if (changed.length === 0) return;
        const bytes = signal({ case: 'speakersChanged', value: new SpeakersChanged({ speakers: changed }) });
        for (const p of this.participants.values()) p.sendBytes(bytes);
    }

    // Who speaks now, for a participant that just came in (the others hear of changes only).
    sendSpeakers(to: Participant): void {
        const speakers: SpeakerInfo[] = [];
        for (const p of this.participants.values()) {
            if (!this.speaking.get(p.sid)) continue;
            speakers.push(new SpeakerInfo({ sid: p.sid, level: this.levels.get(p.sid) ?? 0, active: true }));
        }
        if (speakers.length) to.send({ case: 'speakersChanged', value: new SpeakersChanged({ speakers }) });
    }

    // On loopback a connected participant is excellent; one whose transport is down is lost.
    private tickQuality(): void {
        const updates: ConnectionQualityInfo[] = [];
        for (const p of this.participants.values()) {
            const q = !p.connected ? ConnectionQuality.LOST
                : p.mediaConnected ? ConnectionQuality.EXCELLENT : ConnectionQuality.GOOD;
            if (this.qualities.get(p.sid) === q) continue;
            this.qualities.set(p.sid, q);
            updates.push(new ConnectionQualityInfo({ participantSid: p.sid, quality: q,
                score: q === ConnectionQuality.EXCELLENT ? 5 : q === ConnectionQuality.GOOD ? 3.5 : 1 }));
        }
        // Each form encoded once for the whole room, and only when someone is to get it.
        let all: Uint8Array | undefined;
        let changes: Uint8Array | undefined;
        for (const p of this.participants.values()) {
            // A newcomer hears everyone's quality once, then the changes.
            if (!this.qualityTold.has(p)) {
                this.qualityTold.add(p);
                all ??= signal({ case: 'connectionQuality', value: new ConnectionQualityUpdate({
                    updates: [...this.participants.values()].map((o) => new ConnectionQualityInfo({ participantSid: o.sid,
                        quality: this.qualities.get(o.sid) ?? ConnectionQuality.GOOD })) }) });
                p.sendBytes(all);
            } else if (updates.length) {
                changes ??= signal({ case: 'connectionQuality', value: new ConnectionQualityUpdate({ updates }) });
                p.sendBytes(changes);
            }
        }
    }

    simulate(p: Participant, m: SignalRequest['message']): void {
        if (!this.options.allowSimulate || m.case !== 'simulate') return;
        const s = m.value.scenario;
        log(`${this.name}: ${p.identity} simulates ${s.case}`);
        if (s.case === 'nodeFailure' || s.case === 'serverLeave') {
            p.dropSocket(4000, 'simulated');
            this.socketLost(p);
        } else if (s.case === 'leaveRequestFullReconnect') {
            p.sendLeave(LeaveRequest_Action.RECONNECT, DisconnectReason.UNKNOWN_REASON);
        }
    }

    // `action`: RECONNECT when the room is only going away with its server (a restart), and its
    // clients are to join again once a server listens; DISCONNECT when the room itself ends.
    close(reason: DisconnectReason, action = LeaveRequest_Action.DISCONNECT): void {
        this.stopTimers();
        for (const p of this.list()) {
            p.sendLeave(action, reason);
            this.remove(p, reason);
        }
    }

    // Queues a participant's latest state for everyone. Flushes run at once when the room is quiet and
    // at most every kUpdateSpacingMs under a burst of changes (a join storm, a publish flood), so
    // the cost of telling N participants about M changes stays near N per flush, not N x M.
    private broadcast(info: ParticipantInfo, quiet = false): void {
        this.dirty.delete(info.sid);
        this.dirty.set(info.sid, { info, quiet });
        if (this.flushTimer) return;
        const wait = this.lastFlush + kUpdateSpacingMs - Date.now();
        this.flushTimer = wait > 0 ? setTimeout(() => this.flushUpdates(), wait) : setImmediate(() => this.flushUpdates());
    }

    // Sends what changed since the last flush, encoded once. A participant never hears of an
    // earlier seat under its own identity: its client would take that seat's sid for its own.
    // Nor of its own join, which its join response told it.
    flushUpdates(): void {
        if (this.flushTimer) {
            clearTimeout(this.flushTimer as NodeJS.Timeout);
            clearImmediate(this.flushTimer as NodeJS.Immediate);
            this.flushTimer = null;
        }
        this.lastFlush = Date.now();
        const entries = [...this.dirty.values()].filter((e) => !e.info.permission?.hidden);
        const visible = entries.map((e) => e.info);
        const quiet = new Set(entries.filter((e) => e.quiet).map((e) => e.info.sid));
        this.dirty.clear();
        if (visible.length === 0) return;
        // Each info encoded once; the update for those who must not hear of some of them is
        // put together from the rest.
        const encoded = new Map(visible.map((i) => [i, i.toBinary()]));
        const encode = (infos: ParticipantInfo[]) => updateBytes(infos.map((i) => encoded.get(i)!));
        const bytes = encode(visible);
        const identities = new Set(visible.map((i) => i.identity));
        for (const p of this.participants.values()) {
            if (!identities.has(p.identity)) {
                p.sendBytes(bytes);
                continue;
            }
            const own = visible.filter((i) => i.identity !== p.identity || (i.sid === p.sid && !quiet.has(i.sid)));
            if (own.length) p.sendBytes(own.length === visible.length ? bytes : encode(own));
        }
    }
}

// Why a participant's packet is not relayed, or undefined. Who speaks is measured here, and
// metrics are the server's to take, never the others' to read; a transcription is relayed only
// as its sender's own. Kinds this server does not know carry fields it cannot check.
function refusedFrom(from: Participant, packet: DataPacket): string | undefined {
    switch (packet.value.case) {
    case 'user':
    case 'sipDtmf':
    case 'chatMessage':
    case 'rpcRequest':
    case 'rpcAck':
    case 'rpcResponse':
    case 'streamHeader':
    case 'streamChunk':
    case 'streamTrailer':
    case 'encryptedPacket':
        return undefined;
    case 'transcription':
        return packet.value.value.transcribedParticipantIdentity === from.identity ? undefined
            : 'a transcription naming somebody else';
    case 'speaker':
        return 'an active speaker update';
    case 'metrics':
        return 'a metrics packet';
    default:
        return 'a data packet of an unknown kind';
    }
}
