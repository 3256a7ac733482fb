import { isIPv4 } from 'net';

// Where media goes: by default loopback only; with an advertised address, other machines too,
// with STUN/TURN servers handed to each client in its join response (ClientNetwork). Kept free
// of the signalling protocol: every forwarding thread loads this at start.
export interface NetworkOptions {
    // The IPv4 address clients reach this machine's media on; absent, ICE stays on loopback.
    advertise?: string;
    portRange?: [number, number];
    stunUrls: string[];
    turnUrls: string[];
    // A TURN server's shared secret (coturn's static-auth-secret): each participant gets its own
    // time-limited credentials from it.
    turnSecret?: string;
    turnTtlS: number;
    forceRelay: boolean;
}

let current: NetworkOptions = { stunUrls: [], turnUrls: [], turnTtlS: 24 * 3600, forceRelay: false };

export function configureNetwork(options: NetworkOptions): void {
    current = options;
}

export function network(): NetworkOptions {
    return current;
}

export function parsePortRange(text: string): [number, number] {
    const m = /^(\d+)-(\d+)$/.exec(text);
    const lo = m ? Number(m[1]) : NaN;
    const hi = m ? Number(m[2]) : NaN;
    if (!(lo >= 1024 && hi <= 65535 && lo <= hi)) throw new Error('--udp-ports wants MIN-MAX within 1024-65535');
    return [lo, hi];
}

export function parseAdvertise(text: string): string {
    if (!isIPv4(text)) throw new Error('--advertise wants an IPv4 address');
    return text;
}

export function parseIceUrls(text: string, schemes: string[], option: string): string[] {
    const urls = text.split(',').map((u) => u.trim()).filter((u) => u.length > 0);
    for (const u of urls) {
        const scheme = u.split(':', 1)[0];
        if (!schemes.includes(scheme) || !/^[a-z]+:[^\s/@]+$/.test(u)) {
            throw new Error(`${option} wants ${schemes.map((s) => `${s}:HOST:PORT`).join(' or ')}, comma-separated`);
        }
    }
    return urls;
}
