'use strict';
// How the server loads its code: from the one file the build bundled, with the code cache the
// build made of it; still when that cache does not fit this Node, and from its modules when there
// is no bundle (a plain tsc build). Each way it must serve a join.
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { AccessToken } = require('livekit-server-sdk');
const { writeKeys } = require('./lib/harness');
const { DataPeer } = require('./lib/peer');

const roomDir = process.env.TANDRO_ROOM_DIR;
if (!roomDir) throw new Error('TANDRO_ROOM_DIR is not set (run through ctest)');

// A copy of the server's folder: the loader itself copied (Node follows a linked entry back to
// its own folder), everything else linked, except what `change` writes or leaves out.
function serverFolder(t, change) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tandro-room-code-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    const own = new Set(['ServerLoader.js', 'log.js']);
    const changed = change(dir);
    for (const name of fs.readdirSync(roomDir)) {
        if (changed.has(name)) continue;
        const from = path.join(roomDir, name);
        if (own.has(name)) fs.copyFileSync(from, path.join(dir, name));
        else fs.symlinkSync(from, path.join(dir, name));
    }
    return dir;
}

const kRows = [
    { name: 'the build\'s bundle and code cache', folder: () => roomDir, bundled: true, rejected: false },
    {
        name: 'a code cache that does not fit',
        folder: (t) => serverFolder(t, (dir) => {
            const built = fs.readFileSync(path.join(roomDir, 'room-server.cache'));
            fs.writeFileSync(path.join(dir, 'room-server.cache'), Buffer.concat([built.subarray(0, 64), Buffer.alloc(4096, 7)]));
            return new Set(['room-server.cache']);
        }),
        bundled: true,
        rejected: true,
    },
    {
        name: 'no bundle',
        folder: (t) => serverFolder(t, () => new Set(['room-server.js', 'room-server.js.map', 'room-server.cache'])),
        bundled: false,
        rejected: false,
    },
];

for (const row of kRows) {
    test(`the server starts from ${row.name} and serves a join`, { timeout: 60000 }, async (t) => {
        const dir = row.folder(t);
        const keys = writeKeys();
        t.after(() => fs.rmSync(keys.dir, { recursive: true, force: true }));
        // Node names every file it loads by require: a bundled server loads no package that way.
        const proc = spawn(process.execPath, ['--enable-source-maps', path.join(dir, 'ServerLoader.js'),
            '--keys-file', keys.file, '--port', '0'], { stdio: ['ignore', 'ignore', 'pipe'],
            env: { ...process.env, NODE_DEBUG: 'module' } });
        const exited = new Promise((resolve) => proc.once('exit', resolve));
        t.after(async () => {
            if (proc.exitCode === null && proc.signalCode === null) proc.kill('SIGKILL');
            await exited;
        });
        let log = '';
        const url = await new Promise((resolve, reject) => {
            const timer = setTimeout(() => reject(new Error(`no start:\n${log.slice(-2000)}`)), 20000);
            proc.stderr.on('data', (d) => {
                log += d.toString();
                const m = /listening on (ws:\/\/\S+)/.exec(log);
                if (m) {
                    clearTimeout(timer);
                    resolve(m[1]);
                }
            });
            proc.once('exit', (code) => reject(new Error(`exited ${code}:\n${log.slice(-2000)}`)));
        });
        const loadedPackage = /load "[^"]*node_modules[\\/]werift[\\/]/.test(log);
        assert.equal(loadedPackage, !row.bundled, 'werift loaded by require');
        assert.equal(/code cache does not fit/.test(log), row.rejected, 'the cache rejected');

        const at = new AccessToken(keys.key, keys.secret, { identity: 'alice', ttl: '10m' });
        at.addGrant({ roomJoin: true, room: 'lesson', canPublish: true, canSubscribe: true, canPublishData: true });
        const alice = await DataPeer.join(url, await at.toJwt());
        t.after(() => alice.close().catch(() => undefined));
        assert.equal(alice.joinResponse.participant.identity, 'alice');
    });
}
