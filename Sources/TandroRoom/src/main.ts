#!/usr/bin/env node
import { loadKeys } from './keys';
import { kDefaultMaxParticipants, kDefaultMaxPendingConnections, kDefaultUpgradeTimeoutMs, RoomServer } from './RoomServer';
import { log } from './log';
import { readFileSync } from 'fs';
import { configureForwarding, defaultForwardingThreads, forwarding } from './Forwarding';
import { configureNetwork, parseAdvertise, parseIceUrls, parsePortRange } from './Network';

const usage = `usage: tandro-room --keys-file PATH [--port N] [--host 127.0.0.1] [--no-v1]
                   [--ping-interval S] [--ping-timeout S] [--departure-timeout S] [--allow-simulate] [--resume]
                   [--advertise ADDR] [--udp-ports MIN-MAX] [--stun URLS] [--turn URLS]
                   [--turn-secret-file PATH] [--force-relay] [--forwarding-threads N]
                   [--max-participants N] [--upgrade-timeout S] [--max-pending-connections N]
                   [--service-url URL]

A LiveKit-protocol room server. The keys file holds {"key": "…", "secret": "…"}; the grants the
service took back are kept beside it (PATH.revocations), so a restart lets none of them in again,
and so are the names and roles it gave participants (PATH.participants).
--resume answers a client's resume with an ICE restart; without it a resuming client rejoins in full.
--forwarding-threads N   threads that send media to subscribers (default: one per further core,
                         at most 7; TANDRO_ROOM_WORKERS sets it too); 0 sends from the signalling thread
--max-participants N     participants a room seats at most (default 300); a grant's room
                         configuration may name fewer
--service-url URL        the service (http://…): at start the revocations it has not handed over
                         yet are asked of it before anyone is admitted (5 s at most)
--upgrade-timeout S      seconds a connection may take to send its request (default 10)
--max-pending-connections N  connections waiting for their request at most (default 2000);
                         past it the oldest is closed

By default signalling and media stay on this machine (127.0.0.1). To serve a local network:
--host 0.0.0.0           listen for signalling on every interface (or give one address)
--advertise ADDR         the IPv4 address of this machine that clients send media to
--udp-ports MIN-MAX      the UDP ports media uses (open them in the firewall), e.g. 50000-50100
--stun URLS              STUN servers handed to clients, e.g. stun:10.0.0.5:3478 (comma-separated)
--turn URLS              TURN servers handed to clients, e.g.
                         turn:10.0.0.5:3478?transport=udp,turn:10.0.0.5:3478?transport=tcp,turns:turn.school.example:5349
--turn-secret-file PATH  the TURN server's shared secret (coturn: use-auth-secret, static-auth-secret);
                         each participant gets its own credentials, valid for a day
--force-relay            tell clients to send media only through the TURN servers`;

function parseArgs(argv: string[]): Map<string, string> {
    const args = new Map<string, string>();
    const flags = new Set(['--no-v1', '--allow-simulate', '--resume', '--force-relay', '--help']);
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        if (flags.has(a)) args.set(a, '1');
        else if (a.startsWith('--') && i + 1 < argv.length) args.set(a, argv[++i]);
        else throw new Error(`unexpected argument ${a}`);
    }
    return args;
}

function serviceUrl(text: string | undefined): string | undefined {
    if (text === undefined) return undefined;
    const url = new URL(text);
    if (url.protocol !== 'http:' && url.protocol !== 'https:') throw new Error('--service-url wants an http:// or https:// address');
    return url.toString();
}

async function main(): Promise<void> {
    let args: Map<string, string>;
    try {
        args = parseArgs(process.argv.slice(2));
    } catch (e) {
        console.error(`${String((e as Error).message)}\n${usage}`);
        process.exit(2);
    }
    if (args.has('--help')) {
        console.log(usage);
        return;
    }
    const keysFile = args.get('--keys-file');
    if (!keysFile) {
        console.error(usage);
        process.exit(2);
    }
    const seconds = (k: string, d: number) => {
        const v = Number(args.get(k) ?? d);
        if (!Number.isFinite(v) || v <= 0) throw new Error(`${k} wants a positive number`);
        return v;
    };
    const wholeNumber = (k: string, d: number) => {
        const v = Number(args.get(k) ?? d);
        if (!Number.isInteger(v) || v <= 0) throw new Error(`${k} wants a whole number above 0`);
        return v;
    };
    const host = args.get('--host') ?? '127.0.0.1';
    try {
        const secretFile = args.get('--turn-secret-file');
        const turnSecret = secretFile ? readFileSync(secretFile, 'utf8').trim() : undefined;
        const turnUrls = parseIceUrls(args.get('--turn') ?? '', ['turn', 'turns'], '--turn');
        if (turnUrls.length && !turnSecret) throw new Error('--turn needs --turn-secret-file');
        if (args.has('--force-relay') && !turnUrls.length) throw new Error('--force-relay needs --turn');
        configureNetwork({
            advertise: args.has('--advertise') ? parseAdvertise(args.get('--advertise')!) : undefined,
            portRange: args.has('--udp-ports') ? parsePortRange(args.get('--udp-ports')!) : undefined,
            stunUrls: parseIceUrls(args.get('--stun') ?? '', ['stun'], '--stun'),
            turnUrls,
            turnSecret,
            turnTtlS: 24 * 3600,
            forceRelay: args.has('--force-relay'),
        });
    } catch (e) {
        console.error(`${String((e as Error).message)}\n${usage}`);
        process.exit(2);
    }
    const threadsArg = args.get('--forwarding-threads') ?? process.env.TANDRO_ROOM_WORKERS;
    const threads = threadsArg === undefined || threadsArg === '' ? defaultForwardingThreads() : Number(threadsArg);
    if (!Number.isInteger(threads) || threads < 0 || threads > 64) {
        console.error(`--forwarding-threads wants a whole number from 0 to 64\n${usage}`);
        process.exit(2);
    }
    configureForwarding(threads);
    const pool = forwarding();
    log(pool ? `media forwarded by up to ${pool.size} thread${pool.size === 1 ? '' : 's'}` : 'media forwarded by the signalling thread');
    const server = new RoomServer({
        keys: loadKeys(keysFile),
        revocationsFile: `${keysFile}.revocations`,
        overridesFile: `${keysFile}.participants`,
        v1: !args.has('--no-v1'),
        pingIntervalS: Math.round(seconds('--ping-interval', 5)),
        pingTimeoutS: Math.round(seconds('--ping-timeout', 15)),
        departureTimeoutMs: seconds('--departure-timeout', 20) * 1000,
        allowSimulate: args.has('--allow-simulate'),
        resume: args.has('--resume'),
        maxParticipants: wholeNumber('--max-participants', kDefaultMaxParticipants),
        upgradeTimeoutMs: seconds('--upgrade-timeout', kDefaultUpgradeTimeoutMs / 1000) * 1000,
        serviceUrl: serviceUrl(args.get('--service-url')),
        maxPendingConnections: wholeNumber('--max-pending-connections', kDefaultMaxPendingConnections),
    });
    const port = await server.listen(Number(args.get('--port') ?? 7880), host);
    log(`listening on ws://${host}:${port}`);
    const stop = () => {
        void server.shutdown().finally(() => process.exit(0));
    };
    process.on('SIGTERM', stop);
    process.on('SIGINT', stop);
}

main().catch((e) => {
    log(String(e instanceof Error ? e.message : e));
    process.exit(1);
});
