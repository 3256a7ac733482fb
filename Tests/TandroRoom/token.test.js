'use strict';
// The token check: each way a token can be wrong, at the module and through the server.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('crypto');
const path = require('path');
const { startRoom, tempDir } = require('./lib/harness');

const { verifyToken, checkJoinGrant } = require(path.join(process.env.TANDRO_ROOM_DIR, 'token.js'));

const key = 'APIkey1';
const secret = 'a-secret-of-enough-length-0123456789';
const keys = new Map([[key, secret]]);
const now = 1_800_000_000;

function sign(payload, { header = { alg: 'HS256' }, withSecret = secret } = {}) {
    const b64 = (o) => Buffer.from(JSON.stringify(o)).toString('base64url');
    const body = `${b64(header)}.${b64(payload)}`;
    return `${body}.${crypto.createHmac('sha256', withSecret).update(body).digest('base64url')}`;
}

const good = { iss: key, sub: 'alice', exp: now + 600, nbf: now - 10, video: { roomJoin: true, room: 'lesson' } };

const cases = [
    ['valid', sign(good), 'lesson', null],
    ['bad signature', sign(good, { withSecret: 'another-secret-of-enough-length' }), 'lesson', 'invalid token signature'],
    ['tampered payload', (() => {
        const [h, , s] = sign(good).split('.');
        return `${h}.${Buffer.from(JSON.stringify({ ...good, sub: 'mallory' })).toString('base64url')}.${s}`;
    })(), 'lesson', 'invalid token signature'],
    ['unknown key', sign({ ...good, iss: 'APIother' }), 'lesson', 'unknown API key'],
    ['no issuer', sign({ ...good, iss: undefined }), 'lesson', 'token has no issuer'],
    ['expired', sign({ ...good, exp: now - 60 }), 'lesson', 'token has expired'],
    ['no expiry', sign({ ...good, exp: undefined }), 'lesson', 'token has expired'],
    ['not yet valid', sign({ ...good, nbf: now + 60 }), 'lesson', 'token is not valid yet'],
    ['wrong room', sign(good), 'staffroom', 'token is for another room'],
    ['no roomJoin', sign({ ...good, video: { room: 'lesson' } }), 'lesson', 'token does not grant joining a room'],
    ['no identity', sign({ ...good, sub: '' }), 'lesson', 'token has no identity'],
    ['identity not a text', sign({ ...good, sub: { id: 'alice' } }), 'lesson', 'token has no identity'],
    ['identity a number', sign({ ...good, sub: 7 }), 'lesson', 'token has no identity'],
    ['room not a text', sign({ ...good, video: { roomJoin: true, room: ['lesson'] } }), 'lesson', 'token names no room'],
    ['name not a text', sign({ ...good, name: { first: 'A' } }), 'lesson', 'token has a malformed name, metadata or attributes'],
    ['attribute not a text', sign({ ...good, attributes: { role: 1 } }), 'lesson', 'token has a malformed name, metadata or attributes'],
    ['grant flag not a boolean', sign({ ...good, video: { ...good.video, canPublish: 'no' } }), 'lesson', 'token has a malformed grant'],
    ['a room configuration with a cap', sign({ ...good, roomConfig: { maxParticipants: 40 } }), 'lesson', null],
    ['a cap not a whole number', sign({ ...good, roomConfig: { maxParticipants: 2.5 } }), 'lesson', 'token has a malformed room configuration'],
    ['a cap below zero', sign({ ...good, roomConfig: { max_participants: -1 } }), 'lesson', 'token has a malformed room configuration'],
    ['a room configuration not an object', sign({ ...good, roomConfig: 'big' }), 'lesson', 'token has a malformed room configuration'],
    // A revocation is kept as long as a join grant lives; a longer grant would outlive it.
    ['lives six hours', sign({ ...good, nbf: now - 10, exp: now - 10 + 6 * 3600 }), 'lesson', null],
    ['lives longer than six hours', sign({ ...good, nbf: now - 10, exp: now + 6 * 3600 }), 'lesson', 'token lives longer than a join grant may'],
    ['long-lived, issue time from iat', sign({ ...good, iat: now - 7 * 3600, nbf: undefined }), 'lesson', 'token lives longer than a join grant may'],
    ['says not when it was made', sign({ ...good, nbf: undefined }), 'lesson', 'token lives longer than a join grant may'],
    ['alg none', sign(good, { header: { alg: 'none' } }), 'lesson', 'unsupported token algorithm'],
    ['garbage', 'not.a.token', 'lesson', 'malformed token'],
    ['two parts', 'abc.def', 'lesson', 'malformed token'],
];

test('token table', async (t) => {
    for (const [name, token, room, reason] of cases) {
        await t.test(name, () => {
            const v = verifyToken(token, keys, now);
            const got = v.ok ? checkJoinGrant(v.claims, room) ?? null : v.reason;
            assert.equal(got, reason);
        });
    }
});

test('clock leeway is small', () => {
    assert.equal(verifyToken(sign({ ...good, exp: now - 5 }), keys, now).ok, true);
    assert.equal(verifyToken(sign({ ...good, exp: now - 11 }), keys, now).ok, false);
});

test('the server refuses bad tokens with the reason and a 401', async (t) => {
    const server = await startRoom();
    t.after(() => server.stop());
    const validate = async (token) => {
        const res = await fetch(`${server.httpUrl}/rtc/validate?access_token=${encodeURIComponent(token)}`);
        return [res.status, await res.text()];
    };
    assert.deepEqual(await validate(await server.token('alice')), [200, 'success']);
    assert.deepEqual(await validate(await server.token('alice', {}, { secret: 'wrong-secret-0123456789abcdef' })),
        [401, 'invalid token signature']);
    assert.deepEqual(await validate(await server.token('alice', {}, { key: 'APInope' })), [401, 'unknown API key']);
    assert.deepEqual(await validate(await server.token('alice', {}, { ttl: -120 })), [401, 'token has expired']);
    assert.deepEqual(await validate(await server.token('alice', { roomJoin: false })),
        [401, 'token does not grant joining a room']);
    // An identity that is not a text joins as nobody.
    const forged = crypto.createHmac('sha256', server.keys.secret);
    const b64 = (o) => Buffer.from(JSON.stringify(o)).toString('base64url');
    const body = `${b64({ alg: 'HS256' })}.${b64({ iss: server.keys.key, sub: { toString: 'x' }, nbf: Math.floor(Date.now() / 1000),
        exp: Math.floor(Date.now() / 1000) + 600, video: { roomJoin: true, room: 'lesson' } })}`;
    assert.deepEqual(await validate(`${body}.${forged.update(body).digest('base64url')}`), [401, 'token has no identity']);
    // The bearer header works like the query key (rtc-node sends only that).
    const res = await fetch(`${server.httpUrl}/rtc/v1/validate`, { headers: { authorization: `Bearer ${await server.token('bob')}` } });
    assert.equal(res.status, 200);
});

test('the key file is required and checked', async () => {
    const { spawnSync } = require('child_process');
    const fs = require('fs');
    const bad = path.join(tempDir('tandro-keys-'), 'keys.json');
    fs.writeFileSync(bad, JSON.stringify({ key: 'k', secret: 'short' }));
    const r = spawnSync(process.env.TANDRO_ROOM_BIN, ['--keys-file', bad, '--port', '0'], { encoding: 'utf8' });
    assert.equal(r.status, 1);
    assert.match(r.stderr, /secret of 16 characters/);
    const none = spawnSync(process.env.TANDRO_ROOM_BIN, ['--port', '0'], { encoding: 'utf8' });
    assert.equal(none.status, 2);
});
