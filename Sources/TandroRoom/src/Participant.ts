import type { WebSocket } from 'ws';
import {
    DataPacket, JoinRequest, LeaveRequest, LeaveRequest_Action, DisconnectReason, MediaSectionsRequirement, ParticipantInfo,
    ParticipantInfo_State, ParticipantPermission, SessionDescription, SignalRequest, SignalResponse,
    SignalTarget, TrackInfo, RequestResponse, RequestResponse_Reason, TrackSource, TrackType, TrackPublishedResponse, TrickleRequest, Pong,
    SubscribedCodec, SubscribedQualityUpdate,
    type UpdateTrackSettings,
} from '@livekit/protocol';
import type { MediaStreamTrack, RTCRtpTransceiver } from 'werift';
import { PeerTransport, type CandidateInit, type PeerEvents, type Reliability } from './PeerTransport';
import { forwarding, type SubscriberSide } from './Forwarding';
import { PublishedMedia, Subscription } from './Media';
import { tapMedia } from './MediaTap';
import { log } from './log';
import { makeSid } from './wire';
import { PacedQueue, TokenBucket, takeAll } from './limits';

// What the room does for a participant's requests.
export interface ParticipantHost {
    relayData(from: Participant, packet: DataPacket, kind: Reliability): void;
    participantChanged(p: Participant): void;
    socketLost(p: Participant): void;
    leave(p: Participant, reason: DisconnectReason): void;
    simulate(p: Participant, scenario: SignalRequest['message']): void;
    mediaPublished(p: Participant, media: PublishedMedia): void;
    mediaUnpublished(p: Participant, trackSid: string): void;
    // How many others a packet from this participant would reach.
    audience(p: Participant): number;
    // Whether another participant of the room announced a track with this sid.
    hasTrack(p: Participant, trackSid: string): boolean;
    // Another participant's track whose media is in, and who sends it.
    publishedMedia?(p: Participant, trackSid: string): { from: Participant; media: PublishedMedia } | null;
    // The data budget of an identity, kept across its rejoins (a rejoin must not refill it).
    dataBudget?(identity: string): DataBudget;
}

export interface DataBudget {
    packets: TokenBucket;
    bytes: TokenBucket;
    deliveries: TokenBucket;
}

export function freshDataBudget(): DataBudget {
    return {
        packets: new TokenBucket(kDataPacketsPerS, 4 * kDataPacketsPerS),
        bytes: new TokenBucket(kDataBytesPerS, 2 * kDataBytesPerS),
        deliveries: new TokenBucket(kDataDeliveriesPerS, 2 * kDataDeliveriesPerS),
    };
}

export interface ParticipantInit {
    identity: string;
    name: string;
    metadata: string;
    attributes: Record<string, string>;
    permission: ParticipantPermission;
    request: JoinRequest;
    v1: boolean;
    // When the seat's token was made; a later join under this identity must bring a newer one.
    issuedAt: number;
}

// Versions at or above this get negotiated data channels on the single peer connection.
const kNegotiatedProtocol = 18;

// Tracks a participant may publish: one per named source (a second replaces the first), and a few
// of unknown source; more would only make every update bigger for everyone.
export const kMaxUnknownTracks = 4;

// What one participant may put into the data relay. Packets and bytes are its own; deliveries
// (packets times receivers) bound the relay work it causes, so one sender cannot crowd out the rest.
const kDataPacketsPerS = 50;
const kDataBytesPerS = 1 << 20;
const kDataDeliveriesPerS = 4000;
// Reliable packets waiting for the budget shrink their sender's receive window by their size and
// a little more each, so a sender that outruns its budget is held back in its own send buffer
// once about a window's worth waits (some 16,000 small packets at most). These bounds are only
// for a sender that sends past its window: its connection closes (it comes back and sends again),
// and a reliable packet is never dropped alone.
const kHeldPacketCost = 64;
const kReliableWaiting = 20000;
const kReliableWaitingBytes = 8 << 20;
// Signal requests a participant may send; a joining client sends a few dozen at once.
const kSignalPerS = 50;
const kSignalBurst = 200;
// Signal messages waiting in the socket for a client that does not read them: past this the
// client is dropped (its client comes back with a fresh state) rather than held in memory without end.
export const kMaxSignalBacklog = 4 << 20;
// How long the single connection waits for an offer its client owes before giving the next cause
// to offer anyway (a client whose publish failed may never send it).
const kOfferOwedMs = 5000;
// The least time between two remakes of one subscription at the client's ask.
const kRemakeSpacingMs = 2500;
// /rtc/v1: how long an ask waits for the client's receive sections before it is forgotten.
const kReaskedKeptMs = 10000;
// Track sids read from one subscription request; a class has far fewer.
const kMaxSubscriptionSids = 512;
// /rtc: how long a subscriber offer waits for its answer before it goes out again (with whatever
// changed meanwhile); while one is out no other goes, so a lost one would stop every later track.
const kAnswerOwedMs = 8000;

// One participant: its signal socket (replaced on resume) and its peer connections.
export class Participant {
    readonly sid = makeSid('PA_');
    readonly identity: string;
    name: string;
    metadata: string;
    attributes: Record<string, string>;
    permission: ParticipantPermission;
    readonly joinedAt = Date.now();
    readonly issuedAt: number;
    // The server told this seat to rejoin in full: its client comes back with the same token.
    rejoinAsked = false;
    readonly signalBudget = new TokenBucket(kSignalPerS, kSignalBurst);
    readonly v1: boolean;
    readonly negotiatedChannels: boolean;
    readonly clientProtocol: number;
    readonly tracks: TrackInfo[] = [];
    // Joined with auto_subscribe off, a client receives only the tracks it asks for; either way
    // a track it unsubscribed from stays off until it asks for it again.
    private readonly autoSubscribe: boolean;
    private readonly wanted = new Set<string>();
    private readonly unwanted = new Set<string>();
    private readonly cids = new Map<string, string>();
    state = ParticipantInfo_State.JOINED;
    version = 1;
    lastPing = Date.now();
    private ws: WebSocket | null = null;
    // Made on first need (the client's first offer or candidate): on /rtc most of a class never
    // publishes, and a join storm would otherwise make a connection for each of them.
    private publisherTransport: PeerTransport | null = null;
    private subscriber: SubscriberSide | null = null;
    private subscriberOfferId = 0;
    // /rtc: the first subscriber offer that carried each subscription; only its answer (or a
    // later one) lets its media go.
    private readonly offeredIn = new WeakMap<Subscription, number>();
    private channelsMade = false;
    private closed = false;
    // Media this participant publishes, by track sid, and what it receives of the others'.
    readonly media = new Map<string, PublishedMedia>();
    private readonly subscriptions = new Map<string, Subscription>();
    // When a subscription was last made anew at the client's ask.
    private readonly remadeAt = new Map<string, number>();
    // /rtc/v1: subscribed tracks the client asked for again, and when; each moves to a receive
    // section of the client's next offers.
    private readonly reasked = new Map<string, number>();
    // The last track setting for each track sid this participant asked about, subscribed or not
    // yet: a setting that comes first applies when the subscription starts.
    private readonly settings = new Map<string, UpdateTrackSettings>();
    // One subscriber offer at a time: a change while one is out waits for its answer.
    private offerOut = false;
    private answerOwed: NodeJS.Timeout | null = null;
    private offerAgain = false;
    // The single connection: tracks go into m-sections the client offers for receiving. A track
    // only takes a section in the offer that brings it, so the client sees it arrive with its msid.
    private readonly freshSections: RTCRtpTransceiver[] = [];
    private readonly pending: { from: Participant; media: PublishedMedia }[] = [];
    private readonly sectionsAsked = { audio: 0, video: 0 };
    private readonly midToTrackId = new Map<string, string>();
    // Publisher sections the client's last offer sent on.
    private sendingSections = new Set<RTCRtpTransceiver>();
    // Sections that ever carried a track: their track leaves with them, or was replaced already.
    private readonly boundSections = new WeakSet<RTCRtpTransceiver>();
    private answering = 0;
    // The single connection changes by the client's offers alone, and the client owes one after
    // each section request and each track it was told is published. Until that offer is answered
    // no other cause to offer goes out: rtc-node's transport stops handling signal messages for
    // good when it must negotiate again while an offer of its is out (its answer never settles).
    private offerOwed: NodeJS.Timeout | null = null;
    private readonly heldPublished: TrackPublishedResponse[] = [];
    private readonly budget: DataBudget;
    private dataDropped = 0;
    // Its reliable data overflowed what may wait: nothing more is taken until it comes back.
    private reliableOverflowed = false;
    // Reliable packets waiting for the data budget, in order, and the connection each came on
    // (whose window it holds back until it goes on).
    private readonly reliableIn = new PacedQueue<Buffer>(
        (b) => this.admitData(b), (b) => this.relayWaited(b), (b) => b.length,
        kReliableWaiting, kReliableWaitingBytes);
    private readonly heldBy = new WeakMap<Buffer, PeerTransport>();
    private dataDropLogged = 0;

    constructor(init: ParticipantInit, private readonly host: ParticipantHost) {
        this.identity = init.identity;
        this.budget = host.dataBudget?.(init.identity) ?? freshDataBudget();
        this.issuedAt = init.issuedAt;
        this.name = init.name;
        this.metadata = init.metadata;
        this.attributes = init.attributes;
        this.permission = init.permission;
        this.v1 = init.v1;
        this.clientProtocol = init.request.clientInfo?.protocol ?? 0;
        this.negotiatedChannels = this.v1 && this.clientProtocol >= kNegotiatedProtocol;
        // A join request without connection settings is an older client's: it takes everything.
        this.autoSubscribe = init.request.connectionSettings?.autoSubscribe ?? true;
        if (!this.v1) this.subscriber = this.makeSubscriber();
    }

    private get publisher(): PeerTransport {
        if (this.publisherTransport) return this.publisherTransport;
        const t = this.makeTransport(SignalTarget.PUBLISHER);
        t.pc.onRemoteTransceiverAdded.subscribe((section) => {
            this.watchIncoming(section);
            if (this.v1) this.freshSections.push(section);
        });
        this.publisherTransport = t;
        return t;
    }

    // The protocol this server announces to this client; it decides the data channel style.
    get serverProtocol(): number {
        return this.negotiatedChannels ? kNegotiatedProtocol : Math.min(17, Math.max(this.clientProtocol, 16));
    }

    get connected(): boolean {
        return this.ws !== null;
    }

    // The peer connection that carries this participant's media (or data) is up.
    get mediaConnected(): boolean {
        return this.state === ParticipantInfo_State.ACTIVE;
    }

    // This participant's info as encoded for others' join responses: a storm of joins would
    // otherwise encode every seat again for each newcomer. Every change bumps the version.
    private encoded: { version: number; state: ParticipantInfo_State; bytes: Uint8Array } | null = null;
    encodedInfo(): Uint8Array {
        const e = this.encoded;
        if (e && e.version === this.version && e.state === this.state) return e.bytes;
        const bytes = this.info().toBinary();
        this.encoded = { version: this.version, state: this.state, bytes };
        return bytes;
    }

    info(): ParticipantInfo {
        return new ParticipantInfo({
            sid: this.sid,
            identity: this.identity,
            name: this.name,
            state: this.state,
            tracks: this.tracks,
            metadata: this.metadata,
            attributes: this.attributes,
            joinedAt: BigInt(Math.floor(this.joinedAt / 1000)),
            joinedAtMs: BigInt(this.joinedAt),
            permission: this.permission,
            isPublisher: this.tracks.length > 0,
            version: this.version,
            clientProtocol: this.clientProtocol,
        });
    }

    attach(ws: WebSocket): void {
        this.ws = ws;
        this.lastPing = Date.now();
    }

    detach(ws: WebSocket): boolean {
        if (this.ws !== ws) return false;
        this.ws = null;
        return true;
    }

    send(message: SignalResponse['message']): void {
        if (this.ws && this.ws.readyState === this.ws.OPEN) this.sendBytes(new SignalResponse({ message }).toBinary());
    }

    // An already encoded SignalResponse, shared between receivers.
    sendBytes(bytes: Uint8Array): void {
        const ws = this.ws;
        if (!ws || ws.readyState !== ws.OPEN) return;
        // One message however large goes to a socket that has caught up (a join response of a full room).
        if (ws.bufferedAmount > 0 && ws.bufferedAmount + bytes.length > kMaxSignalBacklog) {
            this.dropUnread(ws);
            return;
        }
        ws.send(bytes);
    }

    // Its socket is cut at once, with what waits in it; it leaves the room once the sender's
    // loop (a broadcast to the room) is through.
    private dropUnread(ws: WebSocket): void {
        log(`${this.identity}: does not read its signal socket (${ws.bufferedAmount} bytes waiting), dropped`);
        this.ws = null;
        ws.terminate();
        queueMicrotask(() => this.host.leave(this, DisconnectReason.CONNECTION_TIMEOUT));
    }

    sendLeave(action: LeaveRequest_Action, reason: DisconnectReason): void {
        if (action !== LeaveRequest_Action.DISCONNECT) this.rejoinAsked = true;
        this.send({ case: 'leave', value: new LeaveRequest({
            canReconnect: action !== LeaveRequest_Action.DISCONNECT, action, reason }) });
    }

    dropSocket(code = 1000, reason = ''): void {
        const ws = this.ws;
        this.ws = null;
        ws?.close(code, reason);
    }

    // /rtc: the server offers the subscriber connection, carrying its own data channels.
    async offerSubscriber(iceRestart: boolean): Promise<void> {
        if (!this.subscriber) return;
        // An ICE restart (a resumed socket) goes out at once: the last offer's answer may never come.
        if (this.offerOut && !iceRestart) {
            this.offerAgain = true;
            return;
        }
        this.offerOut = true;
        this.offerAgain = false;
        if (!this.channelsMade) {
            this.subscriber.createChannels(false);
            this.channelsMade = true;
        }
        const carried = [...this.subscriptions.values()].filter((s) => !this.offeredIn.has(s));
        const sdp = await this.subscriber.offer(iceRestart);
        const id = ++this.subscriberOfferId;
        for (const s of carried) this.offeredIn.set(s, id);
        this.send({ case: 'offer', value: new SessionDescription({ type: 'offer', sdp, id }) });
        this.awaitAnswer(id);
    }

    // An offer whose answer never comes (it crossed the client's reconnection, or the client
    // could not apply it) is made again.
    private awaitAnswer(id: number): void {
        if (this.answerOwed) clearTimeout(this.answerOwed);
        this.answerOwed = setTimeout(() => {
            this.answerOwed = null;
            if (this.closed || !this.offerOut || id !== this.subscriberOfferId) return;
            log(`${this.identity}: no answer to subscriber offer ${id}, offering again`);
            this.offerOut = false;
            void this.offerSubscriber(false).catch((e) => this.fail(`subscriber offer: ${String(e)}`));
        }, kAnswerOwedMs);
        this.answerOwed.unref();
    }

    private async subscriberAnswered(sdp: string, id: number): Promise<void> {
        if (!this.subscriber) return;
        // The answer to an offer made again since: the newer offer's answer is the one to take.
        if (id !== 0 && id !== this.subscriberOfferId) return;
        if (this.answerOwed) clearTimeout(this.answerOwed);
        this.answerOwed = null;
        try {
            await this.subscriber.acceptAnswer(sdp);
        } catch (e) {
            // Not taken: the offer goes out again rather than leave every later change waiting.
            this.offerOut = false;
            if (!this.closed) void this.offerSubscriber(false).catch((x) => this.fail(`subscriber offer: ${String(x)}`));
            throw e;
        }
        this.offerOut = false;
        // A subscription made while this offer was out is in the next one, not in this answer.
        for (const s of this.subscriptions.values()) {
            const offered = this.offeredIn.get(s);
            if (offered !== undefined && (id === 0 || offered <= id)) s.negotiated();
        }
        if (this.offerAgain) await this.offerSubscriber(false);
    }

    // Another participant's track began to arrive, or this one joined while it did: it is sent
    // here unless this client chose otherwise.
    offered(from: Participant, media: PublishedMedia): void {
        const sid = media.info.sid;
        if (this.unwanted.has(sid) || (!this.autoSubscribe && !this.wanted.has(sid))) return;
        this.subscribe(from, media);
    }

    // Starts sending another participant's track to this one.
    private subscribe(from: Participant, media: PublishedMedia): void {
        if (this.closed || !this.permission.canSubscribe) return;
        if (this.subscriptions.has(media.info.sid)) return;
        if (this.v1) {
            if (this.pending.some((x) => x.media === media)) return;
            this.pending.push({ from, media });
            this.askForSections();
            return;
        }
        if (!this.subscriber) return;
        const t = this.subscriber.addSender(media.kind, `${from.sid}|${media.info.sid}`, media.info.sid);
        this.subscriptions.set(media.info.sid, this.settled(new Subscription(media, t)));
        void this.offerSubscriber(false).catch((e) => this.fail(`subscriber offer: ${String(e)}`));
    }

    // The client asks for a track it has not received. On /rtc the server's offer made it a
    // section: one that never carried the track (an offer that crossed a rejoin, a sender that
    // never started) is made anew. On /rtc/v1 a track it was never given waits for a section
    // again; one bound to a section (in an answer the client dropped, or on a section that never
    // brought it media) moves to a receive section the client's next offer brings with its ask.
    private askedAgain(trackSid: string): void {
        if (this.closed || !this.permission.canSubscribe) return;
        if (!this.v1 && !this.subscriber) return;
        const found = this.host.publishedMedia?.(this, trackSid);
        if (!found) return;
        const now = Date.now();
        const old = this.subscriptions.get(trackSid);
        // The client asks every few seconds at most; more often would only renegotiate.
        if (old && now - (this.remadeAt.get(trackSid) ?? 0) < kRemakeSpacingMs) return;
        if (this.v1) {
            if (old) this.reasked.set(trackSid, now);
            else this.subscribe(found.from, found.media);
            return;
        }
        if (old) {
            this.subscriptions.delete(trackSid);
            old.close();
            this.remadeAt.set(trackSid, now);
            log(`${this.identity}: asked again for ${trackSid}; its section is made anew`);
        }
        this.subscribe(found.from, found.media);
    }

    // /rtc/v1: the tracks asked for again take the first of the offer's new receive sections of
    // their kind. A client that asks without bringing sections (one only told the track is
    // there again) keeps the section it has.
    private remakeAsked(fresh: RTCRtpTransceiver[]): void {
        const now = Date.now();
        const free = { audio: 0, video: 0 };
        for (const t of fresh) {
            if (t.offerDirection === 'sendonly' && (t.kind === 'audio' || t.kind === 'video') && t.mid) free[t.kind]++;
        }
        for (const [sid, at] of this.reasked) {
            const old = this.subscriptions.get(sid);
            const found = this.host.publishedMedia?.(this, sid);
            if (!old || !found || found.media !== old.media || now - at > kReaskedKeptMs) {
                this.reasked.delete(sid);
                continue;
            }
            const kind = old.media.kind;
            if (free[kind] === 0) continue;
            free[kind]--;
            this.reasked.delete(sid);
            this.subscriptions.delete(sid);
            old.close(false);
            for (const [mid, bound] of this.midToTrackId) if (bound === sid) this.midToTrackId.delete(mid);
            this.remadeAt.set(sid, now);
            this.pending.unshift(found);
            log(`${this.identity}: asked again for ${sid}; it moves to a new section`);
        }
    }

    // A new subscription takes what was asked of its track before it existed.
    private settled(s: Subscription): Subscription {
        const setting = this.settings.get(s.media.info.sid);
        if (setting) Participant.apply(s, setting);
        return s;
    }

    private static apply(s: Subscription, setting: UpdateTrackSettings): void {
        s.want(s.media.ridFor(setting.width, setting.height, setting.quality));
        s.setEnabled(!setting.disabled);
    }

    // The track is gone: unpublished, or its publisher left.
    trackGone(trackSid: string): void {
        this.wanted.delete(trackSid);
        this.unwanted.delete(trackSid);
        this.unsubscribe(trackSid);
    }

    private unsubscribe(trackSid: string): void {
        this.settings.delete(trackSid);
        this.remadeAt.delete(trackSid);
        this.reasked.delete(trackSid);
        const waiting = this.pending.findIndex((x) => x.media.info.sid === trackSid);
        if (waiting >= 0) this.pending.splice(waiting, 1);
        const s = this.subscriptions.get(trackSid);
        if (!s) return;
        this.subscriptions.delete(trackSid);
        if (this.v1) {
            s.close(false);
            for (const [mid, sid] of this.midToTrackId) if (sid === trackSid) this.midToTrackId.delete(mid);
            return;
        }
        s.close();
        if (!this.closed) void this.offerSubscriber(false).catch((e) => this.fail(`subscriber offer: ${String(e)}`));
    }

    // The publisher's m-section for a track: matched to its addTrack by the client's track id,
    // else to the first waiting track of its kind.
    private watchIncoming(t: RTCRtpTransceiver): void {
        t.onTrack.subscribe((track: MediaStreamTrack) => {
            tapMedia(this.identity, track);
            const existing = [...this.media.values()].find((m) => m.transceiver === t);
            if (existing) {
                existing.addLayer(track);
                return;
            }
            const type = track.kind === 'audio' ? TrackType.AUDIO : TrackType.VIDEO;
            const unbound = this.tracks.filter((i) => i.type === type && !this.media.has(i.sid));
            const info = unbound.find((i) => this.cids.get(i.sid) === track.id || this.cids.get(i.sid) === track.streamId)
                ?? unbound[0];
            if (!info) {
                this.fail(`${track.kind} arrived without an addTrack`);
                return;
            }
            const media = new PublishedMedia(info, t, track);
            this.media.set(info.sid, media);
            this.boundSections.add(t);
            // The publisher may pause the layers nobody receives (LiveKit's clients do with dynacast).
            media.qualityListener = (qualities) => this.send({ case: 'subscribedQualityUpdate', value: new SubscribedQualityUpdate({
                trackSid: info.sid, subscribedQualities: qualities,
                subscribedCodecs: [new SubscribedCodec({ codec: 'vp8', qualities })] }) });
            this.host.mediaPublished(this, media);
            media.subscribersChanged();
        });
    }

    async answerOffer(offer: SessionDescription): Promise<void> {
        if (this.closed) return;
        this.answering++;
        let bound: Subscription[] = [];
        let stopped: string[] = [];
        let sdp: string;
        try {
            sdp = await this.publisher.answer(offer.sdp, () => {
                bound = this.fillSections();
                stopped = this.stoppedSending();
            });
        } catch (e) {
            // What waited for this answer goes on without it.
            if (--this.answering === 0) this.nextCause();
            throw e;
        }
        this.answering--;
        this.send({ case: 'answer', value: new SessionDescription({ type: 'answer', sdp, id: offer.id,
            midToTrackId: Object.fromEntries(this.midToTrackId) }) });
        // An unpublish is only a renegotiation: the track's section no longer sends.
        this.dropTracks(stopped);
        if (this.negotiatedChannels && !this.channelsMade) {
            this.publisher.createChannels(true);
            this.channelsMade = true;
        }
        for (const s of bound) s.negotiated();
        if (this.answering === 0) this.offerPaid();
    }

    private oweOffer(): void {
        if (this.offerOwed) clearTimeout(this.offerOwed);
        this.offerOwed = setTimeout(() => {
            this.offerOwed = null;
            // No offer came: the sections asked for may never come either (the request crossed
            // the client's rejoin or a renegotiation that failed). The tracks still waiting are
            // asked for again, else they would wait for good and every later one a turn behind.
            this.sectionsAsked.audio = 0;
            this.sectionsAsked.video = 0;
            this.nextCause();
        }, kOfferOwedMs);
        this.offerOwed.unref();
    }

    private offerPaid(): void {
        if (this.offerOwed) clearTimeout(this.offerOwed);
        this.offerOwed = null;
        this.nextCause();
    }

    // One cause to offer at a time: a held track's publication first (its client waits for it),
    // then the sections waiting tracks need.
    private nextCause(): void {
        if (this.closed || this.answering > 0 || this.offerOwed) return;
        const published = this.heldPublished.shift();
        if (published) {
            this.send({ case: 'trackPublished', value: published });
            this.oweOffer();
            return;
        }
        this.askForSections();
    }

    // Published tracks whose section the client's offer no longer sends on (werift stores the
    // offer's direction reversed: the client's sendonly reads recvonly here). A section offered
    // before its media had caps carries no ssrc and never bound its track; withdrawn so, it takes
    // a waiting track of its kind with it, else that track stays listed for everyone for good.
    private stoppedSending(): string[] {
        const sending = (t: RTCRtpTransceiver) => t.offerDirection === 'recvonly' || t.offerDirection === 'sendrecv';
        const now = new Set(this.publisher.pc.getTransceivers().filter(sending));
        const withdrawn = [...this.sendingSections].filter((t) => !now.has(t));
        this.sendingSections = now;
        const bound = [...this.media.values()];
        const stopped = bound.filter((m) => !sending(m.transceiver)).map((m) => m.info.sid);
        for (const t of withdrawn) {
            if (this.boundSections.has(t)) continue;
            const type = t.kind === 'audio' ? TrackType.AUDIO : TrackType.VIDEO;
            const waiting = this.tracks.filter((i) => i.type === type && !this.media.has(i.sid) && !stopped.includes(i.sid));
            const info = waiting.find((i) => this.cids.get(i.sid) === t.receiver.remoteStreamId) ?? waiting[0];
            if (info) stopped.push(info.sid);
        }
        return stopped;
    }

    // The offer's new receive sections: all are answered sendonly (a client may be unable to turn
    // one on later); waiting tracks take them by kind.
    private fillSections(): Subscription[] {
        const bound: Subscription[] = [];
        const fresh = this.freshSections.splice(0);
        this.remakeAsked(fresh);
        for (const t of fresh) {
            // Reversed by werift: the client's recvonly is stored as sendonly.
            if (t.offerDirection !== 'sendonly' || (t.kind !== 'audio' && t.kind !== 'video')) continue;
            const kind = t.kind;
            t.setDirection('sendonly');
            this.sectionsAsked[kind] = Math.max(0, this.sectionsAsked[kind] - 1);
            const i = this.pending.findIndex((x) => x.media.kind === kind);
            if (i < 0 || !t.mid) continue;
            const { from, media } = this.pending.splice(i, 1)[0];
            t.sender.streamId = `${from.sid}|${media.info.sid}`;
            (t.sender as unknown as { trackId: string }).trackId = media.info.sid;
            const s = this.settled(new Subscription(media, t));
            this.subscriptions.set(media.info.sid, s);
            this.midToTrackId.set(t.mid, media.info.sid);
            bound.push(s);
        }
        return bound;
    }

    // Asks the client for as many new receive sections as tracks wait, less those already asked for.
    private askForSections(): void {
        if (this.closed || this.answering > 0 || this.offerOwed) return;
        const want = { audio: 0, video: 0 };
        for (const x of this.pending) want[x.media.kind]++;
        const numAudios = Math.max(0, want.audio - this.sectionsAsked.audio);
        const numVideos = Math.max(0, want.video - this.sectionsAsked.video);
        if (numAudios === 0 && numVideos === 0) return;
        this.sectionsAsked.audio += numAudios;
        this.sectionsAsked.video += numVideos;
        this.send({ case: 'mediaSectionsRequirement', value: new MediaSectionsRequirement({ numAudios, numVideos }) });
        this.oweOffer();
    }

    sendData(kind: Reliability, bytes: Buffer, from = ''): void {
        // On /rtc/v1 the data channels ride the one connection, there from the join's offer on.
        (this.subscriber ?? this.publisherTransport)?.send(kind, bytes, from);
    }

    handle(req: SignalRequest): void {
        const m = req.message;
        switch (m.case) {
        case 'offer':
            this.answerOffer(m.value).catch((e) => this.fail(`offer: ${String(e)}`));
            break;
        case 'answer':
            this.subscriberAnswered(m.value.sdp, m.value.id).catch((e) => this.fail(`answer: ${String(e)}`));
            break;
        case 'trickle':
            this.trickle(m.value);
            break;
        case 'ping':
            this.lastPing = Date.now();
            this.send({ case: 'pong', value: BigInt(Date.now()) });
            break;
        case 'pingReq':
            this.lastPing = Date.now();
            this.send({ case: 'pongResp', value: new Pong({ lastPingTimestamp: m.value.timestamp, timestamp: BigInt(Date.now()) }) });
            break;
        case 'leave':
            this.host.leave(this, DisconnectReason.CLIENT_INITIATED);
            break;
        case 'addTrack':
            this.addTrack(req);
            break;
        case 'updateMetadata':
            if (this.permission.canUpdateMetadata) {
                this.name = m.value.name || this.name;
                this.metadata = m.value.metadata || this.metadata;
                Object.assign(this.attributes, m.value.attributes);
                this.changed();
            }
            break;
        case 'simulate':
            this.host.simulate(this, m);
            break;
        case 'mute': {
            const t = this.tracks.find((i) => i.sid === m.value.sid);
            if (t && t.muted !== m.value.muted) {
                t.muted = m.value.muted;
                this.changed();
            }
            break;
        }
        case 'trackSetting':
            for (const sid of m.value.trackSids) {
                const s = this.subscriptions.get(sid);
                if (s) Participant.apply(s, m.value);
                // Kept for a subscription still to come (its media not yet in, or its section not
                // yet offered); a sid no one announced is not kept.
                if (s || this.host.hasTrack(this, sid)) this.settings.set(sid, m.value);
            }
            break;
        case 'subscription':
            for (const sid of m.value.trackSids.slice(0, kMaxSubscriptionSids)) {
                if (m.value.subscribe) {
                    this.unwanted.delete(sid);
                    // Only a sid the room announced is kept, so a client cannot grow the set.
                    if (this.host.hasTrack(this, sid)) this.wanted.add(sid);
                    this.askedAgain(sid);
                } else if (this.host.hasTrack(this, sid)) {
                    this.wanted.delete(sid);
                    this.unwanted.add(sid);
                    this.unsubscribe(sid);
                }
            }
            break;
        default:
            // syncState, subscriptionPermission and the rest need no answer here.
            break;
        }
    }

    changed(): void {
        this.version++;
        this.host.participantChanged(this);
    }

    close(): void {
        if (this.closed) return;
        this.closed = true;
        if (this.offerOwed) clearTimeout(this.offerOwed);
        this.offerOwed = null;
        if (this.answerOwed) clearTimeout(this.answerOwed);
        this.answerOwed = null;
        this.reliableIn.close();
        this.state = ParticipantInfo_State.DISCONNECTED;
        for (const s of this.subscriptions.values()) s.close();
        this.subscriptions.clear();
        this.pending.length = 0;
        for (const m of this.media.values()) m.close();
        this.publisherTransport?.close();
        this.subscriber?.close();
        this.dropSocket();
    }

    private trickle(t: TrickleRequest): void {
        let init: CandidateInit;
        try {
            init = JSON.parse(t.candidateInit) as CandidateInit;
        } catch {
            log(`${this.identity}: trickle with unreadable candidate`);
            return;
        }
        if (this.closed) return;
        const pc = t.target === SignalTarget.SUBSCRIBER ? this.subscriber : this.publisher;
        pc?.addCandidate(init);
    }

    // The others lose these tracks and learn so from the participant's update.
    private dropTracks(sids: string[]): void {
        if (sids.length === 0) return;
        for (const sid of sids) {
            const media = this.media.get(sid);
            this.media.delete(sid);
            this.cids.delete(sid);
            const at = this.tracks.findIndex((t) => t.sid === sid);
            if (at >= 0) this.tracks.splice(at, 1);
            this.host.mediaUnpublished(this, sid);
            media?.close();
            log(`${this.identity}: unpublished ${sid}`);
        }
        this.changed();
    }

    private addTrack(req: SignalRequest): void {
        if (req.message.case !== 'addTrack') return;
        const a = req.message.value;
        if (!this.permission.canPublish) {
            log(`${this.identity}: publishing refused, no canPublish`);
            return;
        }
        if (a.source === TrackSource.UNKNOWN
            && this.tracks.filter((t) => t.source === TrackSource.UNKNOWN).length >= kMaxUnknownTracks) {
            log(`${this.identity}: publishing refused, ${kMaxUnknownTracks} tracks of unknown source already`);
            this.send({ case: 'requestResponse', value: new RequestResponse({
                reason: RequestResponse_Reason.LIMIT_EXCEEDED, message: 'too many tracks',
                request: { case: 'addTrack', value: a } }) });
            return;
        }
        // One track per source: a client that cannot turn a section down (webrtcbin) publishes
        // its camera or microphone again, and the new track replaces the old one.
        if (a.source !== TrackSource.UNKNOWN)
            this.dropTracks(this.tracks.filter((t) => t.source === a.source).map((t) => t.sid));
        const track = new TrackInfo({ sid: makeSid('TR_'), type: a.type, name: a.name, source: a.source,
            muted: a.muted, width: a.width, height: a.height, layers: a.layers, encryption: a.encryption,
            stream: a.stream, disableDtx: a.disableDtx, disableRed: a.disableRed, stereo: a.stereo,
            audioFeatures: a.audioFeatures });
        // The one codec of each kind this server takes; encrypting clients set their receivers up by it.
        track.mimeType = a.type === TrackType.VIDEO ? 'video/VP8' : a.type === TrackType.AUDIO ? 'audio/opus' : '';
        this.tracks.push(track);
        this.cids.set(track.sid, a.cid);
        const published = new TrackPublishedResponse({ cid: a.cid, track });
        if (!this.v1) {
            this.send({ case: 'trackPublished', value: published });
        } else {
            this.heldPublished.push(published);
            this.nextCause();
        }
        this.changed();
    }

    // The subscriber connection of /rtc: in a forwarding thread when there are some.
    private makeSubscriber(): SubscriberSide {
        const pool = forwarding();
        if (!pool) return this.makeTransport(SignalTarget.SUBSCRIBER);
        return pool.open(`${this.identity}/sub`, this.transportEvents(SignalTarget.SUBSCRIBER));
    }

    private makeTransport(target: SignalTarget): PeerTransport {
        const label = `${this.identity}/${target === SignalTarget.PUBLISHER ? 'pub' : 'sub'}`;
        // RED is taken from publishers on /rtc only: with RED on the one connection, libwebrtc
        // receivers (browsers, rtc-node) heard silence in the Opus forwarded to them.
        return new PeerTransport(label, this.transportEvents(target), target === SignalTarget.PUBLISHER && !this.v1);
    }

    private transportEvents(target: SignalTarget): PeerEvents {
        return {
            candidate: (init) => {
                if (!init) return;
                this.send({ case: 'trickle', value: new TrickleRequest({ candidateInit: JSON.stringify(init), target }) });
            },
            data: (kind, bytes) => this.receiveData(kind, bytes, target),
            state: (s) => {
                // Media goes out on the subscriber connection, or on the one connection of /rtc/v1.
                if (s === 'connected' && (target === SignalTarget.SUBSCRIBER || this.v1)) {
                    for (const sub of this.subscriptions.values()) sub.transportConnected();
                }
                if (s === 'connected' && this.state === ParticipantInfo_State.JOINED) {
                    this.state = ParticipantInfo_State.ACTIVE;
                    this.changed();
                }
            },
            // It fell too far behind on reliable data: the connection is closed, the client comes back in full.
            overflow: () => {
                if (this.closed) return;
                this.sendLeave(LeaveRequest_Action.RECONNECT, DisconnectReason.MEDIA_FAILURE);
            },
            // Its subscriber connection went with its forwarding thread: the client comes back in full.
            lost: (why) => {
                if (this.closed) return;
                log(`${this.identity}: ${why}, asked to rejoin`);
                this.sendLeave(LeaveRequest_Action.RECONNECT, DisconnectReason.MEDIA_FAILURE);
            },
        };
    }

    private receiveData(kind: Reliability, bytes: Buffer, target: SignalTarget): void {
        if (process.env.TANDRO_ROOM_DEBUG === '1') log(`${this.identity}: ${kind} data, ${bytes.length} bytes`);
        // Reliable packets past the budget wait their turn (the sender was promised delivery);
        // lossy ones are dropped. Checked before parsing: a flood costs as little as it can.
        if (bytes.length > kDataBytesPerS) {
            this.droppedData();
            return;
        }
        if (kind === 'reliable') {
            if (this.reliableOverflowed) return;
            const waiting = this.reliableIn.length;
            if (this.reliableIn.push(bytes)) {
                // It waits: its connection's window is held back by as much until it goes on. A
                // connection in a forwarding thread (a client sending on its subscriber side) has
                // only the bounds.
                const via = target === SignalTarget.PUBLISHER || this.v1 ? this.publisherTransport : null;
                if (via && this.reliableIn.length > waiting) {
                    this.heldBy.set(bytes, via);
                    via.holdInbound(bytes.length + kHeldPacketCost);
                }
            } else {
                this.reliableOverflowed = true;
                log(`${this.identity}: sending data too fast, reliable data past ${kReliableWaiting} waiting packets: asked to rejoin`);
                this.sendLeave(LeaveRequest_Action.RECONNECT, DisconnectReason.MEDIA_FAILURE);
                // A client that misses the leave sees its connection fail.
                this.publisherTransport?.close();
            }
            return;
        }
        if (this.admitData(bytes) > 0) {
            this.droppedData();
            return;
        }
        this.relayReceived(kind, bytes);
    }

    private relayWaited(bytes: Buffer): void {
        const via = this.heldBy.get(bytes);
        if (via) {
            this.heldBy.delete(bytes);
            via.releaseInbound(bytes.length + kHeldPacketCost);
        }
        this.relayReceived('reliable', bytes);
    }

    private admitData(bytes: Buffer): number {
        const audience = Math.min(Math.max(1, this.host.audience(this)), 2 * kDataDeliveriesPerS);
        return takeAll([[this.budget.packets, 1], [this.budget.bytes, bytes.length], [this.budget.deliveries, audience]]);
    }

    private droppedData(): void {
        this.dataDropped++;
        const now = Date.now();
        if (now - this.dataDropLogged >= 1000) {
            log(`${this.identity}: sending data too fast, ${this.dataDropped} packets dropped`);
            this.dataDropLogged = now;
            this.dataDropped = 0;
        }
    }

    private relayReceived(kind: Reliability, bytes: Buffer): void {
        let packet: DataPacket;
        try {
            packet = DataPacket.fromBinary(bytes);
        } catch {
            log(`${this.identity}: unreadable data packet dropped`);
            return;
        }
        if (!this.permission.canPublishData) {
            log(`${this.identity}: data dropped, no canPublishData`);
            return;
        }
        this.host.relayData(this, packet, kind);
    }

    private fail(what: string): void {
        log(`${this.identity}: ${what}`);
    }
}
