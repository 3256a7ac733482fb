// What a client is told of the network in its join response: STUN/TURN servers, with TURN
// credentials of its own, and whether it must relay.
import { createHmac } from 'crypto';
import { ClientConfigSetting, ClientConfiguration, ICEServer } from '@livekit/protocol';
import { network } from './Network';

// coturn's REST-API credentials: "<expiry>:<identity>" signed with the shared secret.
export function turnCredentials(secret: string, identity: string, ttlS: number, nowS: number) {
    const username = `${Math.floor(nowS) + ttlS}:${identity}`;
    const credential = createHmac('sha1', secret).update(username).digest('base64');
    return { username, credential };
}

export function iceServersFor(identity: string, nowS = Date.now() / 1000): ICEServer[] {
    const net = network();
    const out: ICEServer[] = [];
    if (net.stunUrls.length) out.push(new ICEServer({ urls: net.stunUrls }));
    if (net.turnUrls.length && net.turnSecret) {
        out.push(new ICEServer({ urls: net.turnUrls, ...turnCredentials(net.turnSecret, identity, net.turnTtlS, nowS) }));
    }
    return out;
}

export function clientConfiguration(): ClientConfiguration {
    return new ClientConfiguration(network().forceRelay ? { forceRelay: ClientConfigSetting.ENABLED } : {});
}
