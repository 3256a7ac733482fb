'use strict';
// Debian's coturn as a TURN server inside a namespace of the test's, with the shared-secret
// (REST API) credentials tandro-room hands out.
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { until } = require('./harness');

function findTurnserver() {
    for (const p of ['/usr/bin/turnserver', '/usr/sbin/turnserver']) if (fs.existsSync(p)) return p;
    throw new Error('Debian coturn is not installed (./tandro.sh test installs it)');
}

class TurnServer {
    static async start(ns, address, port = 3478) {
        const t = new TurnServer();
        t.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tandro-turn-'));
        t.secretFile = path.join(t.dir, 'turn-secret');
        fs.writeFileSync(t.secretFile, crypto.randomBytes(24).toString('base64url'), { mode: 0o600 });
        const conf = path.join(t.dir, 'turnserver.conf');
        fs.writeFileSync(conf, [
            `listening-ip=${address}`, `relay-ip=${address}`, `listening-port=${port}`,
            'min-port=49152', 'max-port=49352', 'use-auth-secret',
            `static-auth-secret=${fs.readFileSync(t.secretFile, 'utf8')}`, 'realm=tandro.test',
            'no-tls', 'no-dtls', 'no-cli', 'no-multicast-peers', 'fingerprint', 'log-file=stdout', 'simple-log',
            `pidfile=${path.join(t.dir, 'turnserver.pid')}`, 'verbose',
        ].join('\n') + '\n', { mode: 0o600 });
        t.log = '';
        t.proc = ns.spawn(findTurnserver(), ['-c', conf], { stdio: ['ignore', 'pipe', 'pipe'] });
        t.exited = new Promise((r) => t.proc.once('exit', r));
        for (const s of [t.proc.stdout, t.proc.stderr]) s.on('data', (d) => {
            t.log += d;
            if (process.env.TANDRO_ROOM_VERBOSE) process.stderr.write(`[turn] ${d}`);
        });
        await until(() => /Total (UDP|General) servers|IPv4. UDP listener opened/.test(t.log) ||
            t.proc.exitCode !== null, 'coturn to start', 10000);
        if (t.proc.exitCode !== null) throw new Error(`coturn exited:\n${t.log}`);
        t.urls = [`turn:${address}:${port}?transport=udp`, `turn:${address}:${port}?transport=tcp`];
        return t;
    }

    // Relay allocations `identity` made (tandro-room's credentials name the participant).
    allocations(identity) {
        const re = new RegExp(`user <\\d+:${identity}>: incoming packet ALLOCATE processed, success`, 'g');
        return (this.log.match(re) ?? []).length;
    }

    async stop() {
        this.proc.kill('SIGTERM');
        await Promise.race([this.exited, new Promise((r) => setTimeout(r, 3000))]);
        this.proc.kill('SIGKILL');
        fs.rmSync(this.dir, { recursive: true, force: true });
    }
}

module.exports = { TurnServer };
