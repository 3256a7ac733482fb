import { PictureLossIndication, RTCPeerConnection, RTCRtpCodecParameters, RTCRtpSender, RtcpPayloadSpecificFeedback,
    useAudioLevelIndication, useOPUS, useSdesMid, useSdesRTPStreamId, useVP8,
    type RTCDataChannel, type RTCDtlsTransport, type RTCRtpReceiver, type RTCRtpTransceiver, type RtcpPacket } from 'werift';
import { log } from './log';
import { network } from './Network';

const kDebug = process.env.TANDRO_ROOM_DEBUG === '1';

export type Reliability = 'reliable' | 'lossy';

export interface CandidateInit {
    candidate: string;
    sdpMid?: string;
    sdpMLineIndex?: number;
    usernameFragment?: string;
}

// Stream ids livekit-client uses for its negotiated channels.
const kNegotiatedIds: Record<Reliability, number> = { reliable: 100, lossy: 101 };
const kLabels: Record<string, Reliability> = { _reliable: 'reliable', _lossy: 'lossy' };

// Outgoing data past this many chunks in the association's queue waits in per-sender queues,
// served in turn, so one sender's burst delays another's packets by about one packet per sender.
const kBacklogChunks = 8;
// Lossy data is worth most when fresh: a short queue. Reliable data was promised: it waits for a
// slow receiver up to a bound the sender's own paced budget takes tens of seconds to reach; a
// receiver that falls further behind loses its connection (and comes back), never a packet alone.
const kQueuedPerSender: Record<Reliability, number> = { lossy: 64, reliable: 2048 };
// Packets for a channel that is not open yet.
const kQueuedBeforeOpen = 256;
const kDrainPollMs = 5;
// werift starts an association with 3 packets' worth in flight, and grows the window by one packet
// an acknowledgement: a burst of reliable messages waited a round trip (and the receiver's delayed
// acknowledgement) after every few kilobytes. A burst of small messages goes out in one flight.
const kInitialCwndBytes = 64 * 1024;
// Candidates of an ICE generation whose description has not come yet, held until it does.
const kHeldCandidates = 32;
// A sender whose receive window fell below this was held back; once the window is open this
// far again it is told at once, not at its next retransmission timeout.
const kWindowLowBytes = 64 * 1024;
const kWindowReopenBytes = 256 * 1024;

// The parts of werift's SCTP association that the receive window is held back through.
interface Association {
    advertisedRwnd: number;
    lastReceivedTsn: number;
    sackMisOrdered: Set<number>;
    sackNeeded: boolean;
    sackImmediate: boolean;
    receiveDataChunk(chunk: { tsn: number; userData: Buffer }): void;
    sendSack(): Promise<void>;
}

const tsnAfter = (a: number, b: number) => a !== b && ((a - b) >>> 0) < 0x80000000;

// The ICE username fragment a candidate names, if it names one.
function candidateUfrag(init: CandidateInit): string | undefined {
    if (init.usernameFragment) return init.usernameFragment;
    return / ufrag (\S+)/.exec(init.candidate)?.[1];
}

function descriptionUfrag(sdp: string | undefined): string | undefined {
    return sdp ? /^a=ice-ufrag:(\S+)/m.exec(sdp)?.[1] : undefined;
}

// Chunks queued in the SCTP association under a channel, not yet sent for want of window.
function backlog(dc: RTCDataChannel): number {
    const sctp = (dc as unknown as { sctp?: { sctp?: { outboundQueue?: unknown[] } } }).sctp?.sctp;
    return sctp?.outboundQueue?.length ?? 0;
}

function widenInitialWindow(dc: RTCDataChannel): void {
    const sctp = (dc as unknown as { sctp?: { sctp?: { cwnd?: number } } }).sctp?.sctp;
    if (sctp && typeof sctp.cwnd === 'number' && sctp.cwnd < kInitialCwndBytes) sctp.cwnd = kInitialCwndBytes;
}

export interface PeerEvents {
    candidate(init: CandidateInit | null): void;
    data(kind: Reliability, bytes: Buffer): void;
    state(state: string): void;
    // The connection is gone for good (its forwarding thread stopped).
    lost?(why: string): void;
    // A reliable packet found no room: the connection is closed, the client must come back.
    overflow?(kind: Reliability): void;
}

// werift hands a picture-loss request to whatever its table holds for the request's sender SSRC,
// and only failing that to the stream it names. A browser that publishes on the same connection
// (one connection on /rtc/v1) sends its requests from one of its own layers' SSRCs, and once that
// layer is known here its receiver swallows them: the subscriber's picture never comes back. The
// request goes to the sender of the stream it names.
function routePictureLossBySource(pc: RTCPeerConnection): void {
    const router = (pc as unknown as { router: {
        ssrcTable: Record<number, RTCRtpSender | RTCRtpReceiver>;
        routeRtcp: (packet: RtcpPacket) => void;
    } }).router;
    const route = router.routeRtcp;
    router.routeRtcp = (packet) => {
        if (packet instanceof RtcpPayloadSpecificFeedback && packet.feedback instanceof PictureLossIndication) {
            const sender = router.ssrcTable[packet.feedback.mediaSsrc];
            if (sender instanceof RTCRtpSender) {
                sender.handleRtcpPacket(packet);
                return;
            }
        }
        route(packet);
    };
}

// One server-side peer connection with LiveKit's two data channels. ICE stays on loopback unless
// an address to advertise was given.
export class PeerTransport {
    readonly pc: RTCPeerConnection;
    private readonly channels = new Map<Reliability, RTCDataChannel>();
    private readonly queued = new Map<Reliability, Buffer[]>();
    // Per channel: sender → packets waiting for room in the channel, in the order senders came.
    private readonly fair = new Map<Reliability, Map<string, Buffer[]>>();
    private readonly drainTimers = new Map<Reliability, NodeJS.Timeout>();
    private ops: Promise<unknown> = Promise.resolve();
    private held: CandidateInit[] = [];
    // Every transport the connection has used, for close.
    private readonly transports = new Set<RTCDtlsTransport>();
    // The one address this side's candidates name: loopback, or the advertised one.
    private readonly candidateHost: string;
    private readonly loopbackOnly: boolean;
    // Reliable data overflowed: nothing more goes out, or the receiver would see a gap.
    private broken = false;
    // Inbound bytes the room holds for this connection's sender, taken off the receive window of
    // `heldOn`; `starved`: the window went low, the sender is to hear when it opens again.
    private inboundHeld = 0;
    private heldOn: Association | null = null;
    private starved = false;
    private readonly windowed = new WeakSet<Association>();

    // `acceptRed`: publishers may send Opus in RED (RFC 2198); werift unpacks it on arrival, so
    // subscribers get plain Opus whatever they negotiated.
    constructor(private readonly name: string, private readonly events: PeerEvents, acceptRed = false) {
        const net = network();
        this.loopbackOnly = net.advertise === undefined;
        this.candidateHost = net.advertise ?? '127.0.0.1';
        this.pc = new RTCPeerConnection({
            ...(acceptRed ? { codecs: {
                // werift gives RED the payload type after its own and names the next codec, Opus, as its blocks.
                audio: [new RTCRtpCodecParameters({ mimeType: 'audio/red', clockRate: 48000, channels: 2 }), useOPUS()],
                video: [useVP8()],
            } } : {}),
            // No STUN: werift's default is a public server, and the server's address is known.
            iceServers: [],
            // Simulcast layers come tagged by RID; audio carries its level for the speaker list.
            headerExtensions: { audio: [useSdesMid(), useAudioLevelIndication()], video: [useSdesMid(), useSdesRTPStreamId()] },
            iceUseIpv6: false,
            ...(this.loopbackOnly ? {
                iceInterfaceAddresses: { udp4: '127.0.0.1' },
                iceFilterCandidatePair: (pair) => pair.remoteCandidate.host.startsWith('127.'),
            } : {}),
            iceAdditionalHostAddresses: [this.candidateHost],
            ...(net.portRange ? { icePortRange: net.portRange } : {}),
        });
        this.pc.onIceCandidate.subscribe((c) => {
            if (kDebug) log(`${this.name}: local candidate ${c?.candidate ?? 'end'}`);
            if (!c) {
                this.events.candidate(null);
                return;
            }
            // Only the address clients are told to use: the others may be unreachable or private.
            const fields = c.candidate.replace(/^candidate:/, '').split(' ');
            if (this.loopbackOnly ? !(fields[4] ?? '').startsWith('127.') : fields[4] !== this.candidateHost) return;
            this.events.candidate(c.toJSON() as CandidateInit);
        });
        routePictureLossBySource(this.pc);
        this.pc.onDataChannel.subscribe((dc) => this.adopt(dc));
        this.pc.iceConnectionStateChange.subscribe((s) => {
            if (kDebug) log(`${this.name}: ice ${s}`);
        });
        this.pc.connectionStateChange.subscribe((s) => {
            if (kDebug) log(`${this.name}: ${s}`);
            this.events.state(s);
        });
    }

    // Channels the server opens itself: negotiated ids, or in-band on a server offer.
    createChannels(negotiated: boolean): void {
        this.adopt(this.pc.createDataChannel('_reliable', negotiated
            ? { ordered: true, negotiated: true, id: kNegotiatedIds.reliable } : { ordered: true }));
        this.adopt(this.pc.createDataChannel('_lossy', negotiated
            ? { ordered: false, maxRetransmits: 0, negotiated: true, id: kNegotiatedIds.lossy }
            : { ordered: false, maxRetransmits: 0 }));
    }

    // werift reuses an inactive transceiver it thinks never sent for the next section it is given:
    // marked as used, every existing section keeps its transceiver.
    private keepSections(): void {
        for (const t of this.pc.getTransceivers()) (t as unknown as { usedForSender: boolean }).usedForSender = true;
    }

    // A section that sends another participant's track, named for the subscriber's client.
    // werift would put it in the place of an inactive transceiver whose sending was never
    // answered, whatever its kind: a section that changes kind or sends again after going
    // inactive is one a webrtcbin client cannot answer, and it then hears nothing more. So
    // every track gets a section of its own.
    addSender(kind: 'audio' | 'video', streamId: string, trackId: string): RTCRtpTransceiver {
        this.keepSections();
        const t = this.pc.addTransceiver(kind, { direction: 'sendonly' });
        t.sender.streamId = streamId;
        (t.sender as unknown as { trackId: string }).trackId = trackId;
        return t;
    }

    // Offers and answers run one at a time, in the order they arrive.
    private serial<T>(op: () => Promise<T>): Promise<T> {
        const next = this.ops.then(op, op);
        this.ops = next.catch(() => undefined);
        return next;
    }

    // `prepare` runs between taking the offer and answering it, to set up the offer's new sections.
    answer(sdp: string, prepare?: () => void): Promise<string> {
        return this.serial(async () => {
            if (kDebug) log(`${this.name}: remote offer\n${sdp}`);
            // werift gives a new remote section the place of any inactive transceiver, whatever its
            // kind, and the section that had it is then lost ("Transceiver with mid=… not found"):
            // rtc-node's second publish on /rtc, beside its inactive receive sections. Marking
            // them as used keeps every section its own transceiver.
            this.keepSections();
            await this.pc.setRemoteDescription({ type: 'offer', sdp });
            this.noteTransports();
            await this.applyHeld();
            prepare?.();
            const answer = await this.pc.createAnswer();
            await this.pc.setLocalDescription(answer);
            this.noteTransports();
            if (kDebug) log(`${this.name}: local answer\n${this.pc.localDescription!.sdp}`);
            return this.pc.localDescription!.sdp;
        });
    }

    offer(iceRestart = false): Promise<string> {
        return this.serial(async () => {
            const offer = await this.pc.createOffer({ iceRestart });
            await this.pc.setLocalDescription(offer);
            this.noteTransports();
            return this.pc.localDescription!.sdp;
        });
    }

    acceptAnswer(sdp: string): Promise<void> {
        return this.serial(async () => {
            await this.pc.setRemoteDescription({ type: 'answer', sdp });
            this.noteTransports();
            await this.applyHeld();
        });
    }

    // A client restarting ICE may trickle its new candidates before the description that brings
    // their ufrag. Given now, they would join the old generation, which the restart then clears,
    // and the new one would have no candidates at all: they wait for their description instead.
    private async applyHeld(): Promise<void> {
        const current = descriptionUfrag(this.pc.remoteDescription?.sdp);
        const ready = this.held.filter((c) => candidateUfrag(c) === current);
        this.held = this.held.filter((c) => candidateUfrag(c) !== current);
        for (const c of ready) await this.pc.addIceCandidate(c).catch((e) => log(`${this.name}: candidate refused: ${String(e)}`));
    }

    addCandidate(init: CandidateInit): void {
        if (kDebug) log(`${this.name}: remote candidate ${init.candidate}`);
        if (!init.candidate) return;
        // On loopback only loopback candidates: this server then never sends anywhere else.
        const fields = init.candidate.replace(/^candidate:/, '').split(' ');
        if (fields.length < 6 || (this.loopbackOnly && !fields[4].startsWith('127.'))) return;
        void this.serial(async () => {
            const ufrag = candidateUfrag(init);
            if (ufrag !== undefined && ufrag !== descriptionUfrag(this.pc.remoteDescription?.sdp)) {
                if (this.held.push(init) > kHeldCandidates) this.held.shift();
                return;
            }
            await this.pc.addIceCandidate(init);
        }).catch((e) => log(`${this.name}: candidate refused: ${String(e)}`));
    }

    // `from` names the sender whose turn the packet takes when the channel is backed up.
    send(kind: Reliability, bytes: Buffer, from = ''): void {
        if (this.broken) return;
        const dc = this.channels.get(kind);
        if (dc && dc.readyState === 'open') {
            const waiting = this.fair.get(kind);
            if (!waiting?.size && backlog(dc) < kBacklogChunks) {
                dc.send(bytes);
                return;
            }
            const senders = waiting ?? new Map<string, Buffer[]>();
            this.fair.set(kind, senders);
            const q = senders.get(from) ?? [];
            senders.set(from, q);
            if (q.length >= kQueuedPerSender[kind]) {
                if (kind === 'reliable') {
                    this.overflow(kind);
                    return;
                }
                q.shift();
            }
            q.push(bytes);
            this.scheduleDrain(kind, dc);
            return;
        }
        const q = this.queued.get(kind) ?? [];
        if (q.length >= kQueuedBeforeOpen) {
            if (kind === 'reliable') {
                this.overflow(kind);
                return;
            }
            q.shift();
        }
        q.push(bytes);
        this.queued.set(kind, q);
    }

    // What arrived here and waits in the room shrinks the receive window by as much: a sender
    // that outruns the room's pace then waits in its own send buffer (LiveKit's clients hold their
    // next reliable send while that buffer is full), and nothing it sent is dropped or refused.
    holdInbound(bytes: number): void {
        const a = this.association();
        if (!a) return;
        if (a !== this.heldOn) {
            // A new association (a restart): what is still held counts against its window instead.
            this.heldOn = a;
            a.advertisedRwnd -= this.inboundHeld;
        }
        this.inboundHeld += bytes;
        a.advertisedRwnd -= bytes;
        if (a.advertisedRwnd < kWindowLowBytes) this.starved = true;
    }

    releaseInbound(bytes: number): void {
        const n = Math.min(bytes, this.inboundHeld);
        this.inboundHeld -= n;
        const a = this.heldOn;
        if (!a || a !== this.association()) return;
        a.advertisedRwnd += n;
        if (this.starved && a.advertisedRwnd >= kWindowReopenBytes) {
            this.starved = false;
            a.sackNeeded = true;
            a.sackImmediate = true;
            a.sendSack().catch(() => undefined);
        }
    }

    private association(): Association | undefined {
        const a = (this.pc as unknown as { sctpTransport?: { sctp?: Association } }).sctpTransport?.sctp;
        if (a && !this.windowed.has(a)) this.keepWindow(a);
        return a;
    }

    // werift takes in every chunk whatever window it advertised. With the window held shut, new
    // data past it is dropped unacknowledged and the sender told at once (RFC 9260 6.2): it sends
    // that again once the window opens.
    private keepWindow(a: Association): void {
        this.windowed.add(a);
        const receive = a.receiveDataChunk.bind(a);
        a.receiveDataChunk = (chunk) => {
            if (this.heldOn === a && this.inboundHeld > 0 && a.advertisedRwnd < chunk.userData.length
                && this.beyondReceived(a, chunk.tsn)) {
                this.starved = true;
                a.sackNeeded = true;
                a.sackImmediate = true;
                return;
            }
            receive(chunk);
        };
    }

    private beyondReceived(a: Association, tsn: number): boolean {
        let highest = a.lastReceivedTsn;
        for (const t of a.sackMisOrdered) if (tsnAfter(t, highest)) highest = t;
        return tsnAfter(tsn, highest);
    }

    // Reliable data delivers in order or not at all: the lagging receiver's connection closes,
    // and its client joins again for a fresh state rather than miss a packet in silence.
    private overflow(kind: Reliability): void {
        if (this.broken) return;
        this.broken = true;
        log(`${this.name}: ${kind} data backed up past ${kQueuedPerSender[kind]} packets a sender, closing the connection`);
        this.events.overflow?.(kind);
        this.close();
    }

    // The association says nothing when its queue empties: look again shortly while data waits.
    private scheduleDrain(kind: Reliability, dc: RTCDataChannel): void {
        if (this.drainTimers.has(kind)) return;
        this.drainTimers.set(kind, setTimeout(() => {
            this.drainTimers.delete(kind);
            this.drainFair(kind, dc);
        }, kDrainPollMs));
    }

    // One packet from each waiting sender in turn while the association has room.
    private drainFair(kind: Reliability, dc: RTCDataChannel): void {
        const senders = this.fair.get(kind);
        if (!senders || dc.readyState !== 'open') {
            senders?.clear();
            return;
        }
        while (senders.size && backlog(dc) < kBacklogChunks) {
            for (const [from, q] of senders) {
                dc.send(q.shift()!);
                senders.delete(from);
                // Back of the line: the next sender goes first next time.
                if (q.length) senders.set(from, q);
                if (backlog(dc) >= kBacklogChunks) break;
            }
        }
        if (senders.size) this.scheduleDrain(kind, dc);
    }

    close(): void {
        for (const t of this.drainTimers.values()) clearTimeout(t);
        this.drainTimers.clear();
        this.fair.clear();
        // The connection closes the transports it still lists; one a section had before the
        // bundle took it over is no longer listed, and its sockets would stay open for good.
        const seen = [...this.transports];
        this.transports.clear();
        void this.pc.close().catch(() => undefined)
            .finally(() => Promise.allSettled(seen.filter((t) => t.state !== 'closed').map((t) => t.stop())));
    }

    private noteTransports(): void {
        for (const t of this.pc.dtlsTransports) this.transports.add(t);
    }

    private adopt(dc: RTCDataChannel): void {
        const kind = kLabels[dc.label];
        if (!kind) return;
        widenInitialWindow(dc);
        this.channels.set(kind, dc);
        dc.onMessage.subscribe((data) => {
            if (typeof data !== 'string') this.events.data(kind, data);
        });
        const flush = () => {
            const q = this.queued.get(kind) ?? [];
            this.queued.delete(kind);
            for (const b of q) dc.send(b);
        };
        if (dc.readyState === 'open') flush();
        else dc.stateChanged.subscribe((s) => { if (s === 'open') flush(); });
    }
}
