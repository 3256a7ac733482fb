import { gunzipSync } from 'zlib';
import {
    ClientInfo, ConnectionSettings, JoinRequest, ParticipantPermission, ReconnectReason,
    WrappedJoinRequest, WrappedJoinRequest_Compression,
} from '@livekit/protocol';
import type { Claims } from './token';

// What a client asked for when it opened its signal socket, from /rtc/v1's join_request or /rtc's query.
export interface JoinParams {
    v1: boolean;
    request: JoinRequest;
}

export function decodeJoinRequest(param: string): JoinRequest {
    const wrapped = WrappedJoinRequest.fromBinary(Buffer.from(param, 'base64url'));
    const bytes = wrapped.compression === WrappedJoinRequest_Compression.GZIP
        ? gunzipSync(wrapped.joinRequest, { maxOutputLength: 1 << 20 }) : wrapped.joinRequest;
    return JoinRequest.fromBinary(bytes);
}

// /rtc carries the same facts as query keys.
export function joinRequestFromQuery(q: URLSearchParams): JoinRequest {
    const num = (k: string) => Number.parseInt(q.get(k) ?? '0', 10) || 0;
    const flag = (k: string, dflt: boolean) => (q.has(k) ? ['1', 'true'].includes(q.get(k)!) : dflt);
    return new JoinRequest({
        clientInfo: new ClientInfo({
            sdk: sdkNumber(q.get('sdk') ?? ''),
            version: q.get('version') ?? '',
            protocol: num('protocol'),
            clientProtocol: num('client_protocol'),
        }),
        connectionSettings: new ConnectionSettings({
            autoSubscribe: flag('auto_subscribe', true),
            adaptiveStream: flag('adaptive_stream', false),
        }),
        reconnect: flag('reconnect', false),
        participantSid: q.get('sid') ?? '',
        reconnectReason: num('reconnect_reason') as ReconnectReason,
    });
}

function sdkNumber(name: string): number {
    const names: Record<string, number> = { js: 1, swift: 2, android: 3, flutter: 4, go: 5, unity: 6,
        'react-native': 7, rust: 8, python: 9, cpp: 10, node: 14 };
    return names[name] ?? 0;
}

// LiveKit's rule: a grant left out allows.
export function permissionFromClaims(claims: Claims): ParticipantPermission {
    const v = claims.video ?? {};
    return new ParticipantPermission({
        canSubscribe: v.canSubscribe ?? true,
        canPublish: v.canPublish ?? true,
        canPublishData: v.canPublishData ?? true,
        canUpdateMetadata: v.canUpdateOwnMetadata ?? false,
        hidden: v.hidden ?? false,
    });
}

// LiveKit-shaped ids: a prefix and 12 random characters.
export function makeSid(prefix: string): string {
    const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789';
    let s = '';
    for (let i = 0; i < 12; i++) s += alphabet[Math.floor(Math.random() * alphabet.length)];
    return `${prefix}${s}`;
}
