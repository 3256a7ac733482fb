#!/usr/bin/env node
import { loadKeys } from './keys';
import { RoomServer } from './RoomServer';
import { log } from './log';

const usage = `usage: tandro-room --keys-file PATH [--port N] [--host 127.0.0.1] [--no-v1]
                   [--ping-interval S] [--ping-timeout S] [--departure-timeout S] [--allow-simulate] [--resume]

A LiveKit-protocol room server for one machine. The keys file holds {"key": "…", "secret": "…"}.
--resume answers a client's resume with an ICE restart; without it a resuming client rejoins in full.`;

function parseArgs(argv: string[]): Map<string, string> {
    const args = new Map<string, string>();
    const flags = new Set(['--no-v1', '--allow-simulate', '--resume', '--help']);
    for (let i = 0; i < argv.length; i++) {
        const a = argv[i];
        if (flags.has(a)) args.set(a, '1');
        else if (a.startsWith('--') && i + 1 < argv.length) args.set(a, argv[++i]);
        else throw new Error(`unexpected argument ${a}`);
    }
    return args;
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
    const host = args.get('--host') ?? '127.0.0.1';
    const server = new RoomServer({
        keys: loadKeys(keysFile),
        v1: !args.has('--no-v1'),
        pingIntervalS: Math.round(seconds('--ping-interval', 5)),
        pingTimeoutS: Math.round(seconds('--ping-timeout', 15)),
        departureTimeoutMs: seconds('--departure-timeout', 20) * 1000,
        allowSimulate: args.has('--allow-simulate'),
        resume: args.has('--resume'),
    });
    const port = await server.listen(Number(args.get('--port') ?? 7880), host);
    log(`listening on ws://${host}:${port}`);
    const stop = () => {
        server.close();
        process.exit(0);
    };
    process.on('SIGTERM', stop);
    process.on('SIGINT', stop);
}

main().catch((e) => {
    log(String(e instanceof Error ? e.message : e));
    process.exit(1);
});
