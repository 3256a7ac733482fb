import { createHmac, timingSafeEqual } from 'crypto';
import type { KeyTable } from './keys';
import { kLongestGrantS } from './revocations';

// The grants of a LiveKit access token that this server acts on.
export interface VideoGrant {
    room?: string;
    roomJoin?: boolean;
    roomAdmin?: boolean;
    roomCreate?: boolean;
    roomList?: boolean;
    roomRecord?: boolean;
    canPublish?: boolean;
    canSubscribe?: boolean;
    canPublishData?: boolean;
    canUpdateOwnMetadata?: boolean;
    hidden?: boolean;
}

export interface Claims {
    iss: string;
    sub?: string;
    name?: string;
    metadata?: string;
    attributes?: Record<string, string>;
    exp?: number;
    nbf?: number;
    iat?: number;
    video?: VideoGrant;
    // The room's settings as the service gives them: its participant cap (0 or none: the server's).
    roomConfig?: { maxParticipants?: unknown; max_participants?: unknown };
}

export type TokenResult = { ok: true; claims: Claims } | { ok: false; reason: string };

// Tolerated clock difference between the signer and this server.
const kLeewaySeconds = 10;

function base64UrlJson(part: string): unknown {
    if (!/^[A-Za-z0-9_-]*$/.test(part)) throw new Error('not base64url');
    return JSON.parse(Buffer.from(part, 'base64url').toString('utf8'));
}

// Checks signature, issuer, validity window; says why a token is refused.
export function verifyToken(token: string, keys: KeyTable, nowSeconds = Date.now() / 1000): TokenResult {
    const parts = token.split('.');
    if (parts.length !== 3) return { ok: false, reason: 'malformed token' };
    let header: { alg?: unknown };
    let claims: Claims;
    try {
        header = base64UrlJson(parts[0]) as { alg?: unknown };
        claims = base64UrlJson(parts[1]) as Claims;
    } catch {
        return { ok: false, reason: 'malformed token' };
    }
    if (header?.alg !== 'HS256') return { ok: false, reason: 'unsupported token algorithm' };
    if (typeof claims !== 'object' || claims === null || typeof claims.iss !== 'string') {
        return { ok: false, reason: 'token has no issuer' };
    }
    const secret = keys.get(claims.iss);
    if (secret === undefined) return { ok: false, reason: 'unknown API key' };
    const expected = createHmac('sha256', secret).update(`${parts[0]}.${parts[1]}`).digest();
    const given = Buffer.from(parts[2], 'base64url');
    if (given.length !== expected.length || !timingSafeEqual(given, expected)) {
        return { ok: false, reason: 'invalid token signature' };
    }
    if (typeof claims.exp !== 'number' || nowSeconds > claims.exp + kLeewaySeconds) {
        return { ok: false, reason: 'token has expired' };
    }
    if (typeof claims.nbf === 'number' && nowSeconds + kLeewaySeconds < claims.nbf) {
        return { ok: false, reason: 'token is not valid yet' };
    }
    return { ok: true, claims };
}

// A token that may join `room` (when given) as a participant.
export function checkJoinGrant(claims: Claims, room?: string): string | undefined {
    const video = claims.video;
    if (!video?.roomJoin) return 'token does not grant joining a room';
    if (typeof video.room !== 'string' || !video.room) return 'token names no room';
    if (room !== undefined && room !== video.room) return 'token is for another room';
    if (typeof claims.sub !== 'string' || !claims.sub) return 'token has no identity';
    const texts = [claims.name, claims.metadata];
    if (texts.some((t) => t !== undefined && typeof t !== 'string')
        || (claims.attributes !== undefined && !isTextRecord(claims.attributes))) {
        return 'token has a malformed name, metadata or attributes';
    }
    for (const flag of ['canPublish', 'canSubscribe', 'canPublishData', 'canUpdateOwnMetadata', 'hidden'] as const) {
        if (video[flag] !== undefined && typeof video[flag] !== 'boolean') return 'token has a malformed grant';
    }
    const cap = claims.roomConfig?.maxParticipants ?? claims.roomConfig?.max_participants;
    if ((claims.roomConfig !== undefined && (typeof claims.roomConfig !== 'object' || claims.roomConfig === null))
        || (cap !== undefined && !(Number.isInteger(cap) && (cap as number) >= 0))) {
        return 'token has a malformed room configuration';
    }
    // A revocation is kept as long as a grant can live: a longer-lived grant would outlast it.
    if (typeof claims.exp !== 'number' || claims.exp - issuedAt(claims) > kLongestGrantS) {
        return 'token lives longer than a join grant may';
    }
    return undefined;
}

// The participant cap a join grant names for its room, if it names one.
export function grantedCap(claims: Claims): number | undefined {
    const cap = (claims.roomConfig?.maxParticipants ?? claims.roomConfig?.max_participants) as number | undefined;
    return cap ? cap : undefined;
}

function isTextRecord(v: unknown): boolean {
    return typeof v === 'object' && v !== null && !Array.isArray(v)
        && Object.values(v).every((x) => typeof x === 'string');
}

// When a token was made: its iat, else its nbf; -Infinity when it says neither (older than anything).
export function issuedAt(claims: Claims): number {
    if (typeof claims.iat === 'number') return claims.iat;
    if (typeof claims.nbf === 'number') return claims.nbf;
    return -Infinity;
}
