'use strict';
// The server's DTLS handshakes (werift's, as the server's connections run them) over an in-process
// pipe that repeats or loses datagrams as a busy machine does: each handshake still completes.
// A retransmitted ClientHello brings a second HelloVerifyRequest, which used to fail the client.
const path = require('path');
const { test } = require('node:test');
const assert = require('node:assert/strict');

const roomDir = process.env.TANDRO_ROOM_DIR;
if (!roomDir) throw new Error('TANDRO_ROOM_DIR is not set (run through ctest)');
const dtls = require(path.join(roomDir, 'node_modules', 'werift', 'lib', 'dtls', 'src'));

const kHandshake = 22;
const kChangeCipherSpec = 20;
const kHelloVerifyRequest = 3;
// A record's epoch, and the type of the handshake message that opens its fragment.
const epoch = (b) => b.readUInt16BE(3);
const handshakeType = (b) => b[13];

const kFaults = [
    // name, what becomes of a datagram from the DTLS server: 'twice', 'lost' or undefined
    ['the server\'s HelloVerifyRequest comes twice',
        () => { let done = false; return (b) => (!done && b[0] === kHandshake && handshakeType(b) === kHelloVerifyRequest ? (done = true, 'twice') : undefined); }],
    ['the server\'s last flight is lost once',
        () => { let n = 0; return (b) => ((b[0] === kChangeCipherSpec || (b[0] === kHandshake && epoch(b) === 1)) && n < 2 ? (n++, 'lost') : undefined); }],
];

for (const [name, makeFault] of kFaults) {
    test(`a DTLS handshake completes when ${name}`, { timeout: 30000 }, async () => {
        const { certPem, keyPem, signatureHash } = await dtls.CipherContext.createSelfSignedCertificateWithKey(
            { signature: dtls.SignatureAlgorithm.ecdsa_3, hash: dtls.HashAlgorithm.sha256_4 }, dtls.NamedCurveAlgorithm.secp256r1_23);
        const fault = makeFault();
        let faulted = 0;
        // Each side's transport: what it sends reaches the other's onData on a later turn.
        const serverSide = { onData: () => undefined, close() {} };
        const clientSide = { onData: () => undefined, close() {} };
        serverSide.send = async (b) => {
            const what = fault(b);
            if (what) faulted++;
            if (what === 'lost') return;
            setImmediate(() => clientSide.onData(b));
            if (what === 'twice') setImmediate(() => setImmediate(() => clientSide.onData(b)));
        };
        clientSide.send = async (b) => { setImmediate(() => serverSide.onData(b)); };
        const options = { cert: certPem, key: keyPem, signatureHash, extendedMasterSecret: true };
        const server = new dtls.DtlsServer({ ...options, transport: serverSide, certificateRequest: true });
        const client = new dtls.DtlsClient({ ...options, transport: clientSide });
        const up = (s) => new Promise((resolve, reject) => {
            s.onConnect.once(resolve);
            s.onError.once(reject);
        });
        const connected = Promise.all([up(server), up(client)]);
        void client.connect().catch(() => undefined);
        await connected;
        assert.ok(faulted > 0, 'the fault happened');
        server.close();
        client.close();
    });
}
