'use strict';
// A bare LiveKit signal client over ws, to check the server's answers message by message.
const zlib = require('zlib');
const WebSocket = require('ws');
const lk = require('@livekit/protocol');

function joinRequestParam(request) {
    const wrapped = new lk.WrappedJoinRequest({ compression: lk.WrappedJoinRequest_Compression.GZIP,
        joinRequest: zlib.gzipSync(request.toBinary()) });
    return Buffer.from(wrapped.toBinary()).toString('base64url');
}

class SignalClient {
    // opts: { v1 (default true), request: JoinRequest fields, query: extra /rtc keys, bearer }
    static async connect(baseUrl, token, opts = {}) {
        const c = new SignalClient();
        const v1 = opts.v1 ?? true;
        const url = new URL(v1 ? '/rtc/v1' : '/rtc', baseUrl);
        const headers = {};
        if (opts.bearer) headers.authorization = `Bearer ${token}`;
        else url.searchParams.set('access_token', token);
        if (v1) {
            const request = new lk.JoinRequest({ clientInfo: new lk.ClientInfo({ sdk: lk.ClientInfo_SDK.JS,
                protocol: 16, version: '0' }), ...(opts.request ?? {}) });
            url.searchParams.set('join_request', joinRequestParam(request));
        } else {
            for (const [k, v] of Object.entries({ protocol: '16', sdk: 'js', ...(opts.query ?? {}) })) url.searchParams.set(k, v);
        }
        c.ws = new WebSocket(url, { headers });
        c.messages = [];
        c.waiters = [];
        c.closed = new Promise((resolve) => c.ws.once('close', (code, reason) => resolve({ code, reason: reason.toString() })));
        c.ws.on('message', (data) => {
            c.messages.push(lk.SignalResponse.fromBinary(data).message);
            c.wake();
        });
        c.ws.on('close', () => c.wake());
        await new Promise((resolve, reject) => {
            c.ws.once('open', resolve);
            c.ws.once('unexpected-response', (req, res) => {
                let body = '';
                res.on('data', (d) => { body += d; });
                res.on('end', () => reject(Object.assign(new Error(`HTTP ${res.statusCode}: ${body}`), { status: res.statusCode, body })));
            });
            c.ws.once('error', reject);
        });
        return c;
    }

    wake() {
        for (const w of this.waiters.splice(0)) w();
    }

    // The next message of the given case, skipping others (kept for later calls).
    async next(kind, timeoutMs = 5000) {
        const end = Date.now() + timeoutMs;
        for (;;) {
            const i = this.messages.findIndex((m) => m.case === kind);
            if (i >= 0) return this.messages.splice(i, 1)[0].value;
            if (this.ws.readyState === WebSocket.CLOSED) throw new Error(`socket closed before ${kind}`);
            const left = end - Date.now();
            if (left <= 0) throw new Error(`no ${kind} within ${timeoutMs} ms`);
            await new Promise((r) => {
                this.waiters.push(r);
                setTimeout(r, left).unref();
            });
        }
    }

    // The next message of the kind for which `match` holds; earlier ones of that kind are dropped.
    async nextWhere(kind, match, timeoutMs = 5000) {
        const end = Date.now() + timeoutMs;
        for (;;) {
            const m = await this.next(kind, Math.max(1, end - Date.now()));
            if (match(m)) return m;
        }
    }

    send(message) {
        this.ws.send(new lk.SignalRequest({ message }).toBinary());
    }

    close() {
        this.ws.close();
        return this.closed;
    }
}

module.exports = { SignalClient, joinRequestParam };
