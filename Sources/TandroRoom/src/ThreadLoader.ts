// A forwarding thread's first step. Each thread is a fresh V8 isolate that would otherwise
// resolve, parse and compile werift's few hundred modules again: its code comes instead as one
// file bundled at build time (forward-thread.js beside this one), compiled with a V8 code cache.
// The cache is the one the pool hands over (made by a thread that has served a connection, so
// it holds the connection code too), else the one the build made. V8 checks a cache against the
// source and its own version and compiles from scratch when it does not match. Without the
// bundle (a plain tsc build) the thread loads its modules as usual.
import { existsSync, readFileSync } from 'fs';
import { dirname, join } from 'path';
import { Script } from 'vm';
import { parentPort, workerData } from 'worker_threads';

export const kThreadBundle = 'forward-thread.js';
export const kThreadCache = 'forward-thread.cache';

const bundle = join(__dirname, kThreadBundle);
const handed = (workerData as { code?: Uint8Array }).code;

// How this thread's code was loaded, for the pool to show.
export interface Loaded {
    bundled: boolean;
    cache: 'handed' | 'built' | 'none';
    rejected: boolean;
}

function load(): { script: Script | null; loaded: Loaded } {
    if (!existsSync(bundle)) {
        require('./ForwardWorker');
        return { script: null, loaded: { bundled: false, cache: 'none', rejected: false } };
    }
    const cacheFile = join(__dirname, kThreadCache);
    const built = !handed && existsSync(cacheFile);
    const cachedData = handed ?? (built ? readFileSync(cacheFile) : undefined);
    const source = readFileSync(bundle, 'utf8');
    // The wrapper Node puts around a CommonJS module: the bundle keeps require for Node's own.
    const script = new Script(`(function (exports, require, module, __filename, __dirname) {${source}\n})`,
        { filename: bundle, cachedData });
    const run = script.runInThisContext() as (e: object, r: NodeRequire, m: object, f: string, d: string) => void;
    const module = { exports: {} };
    run.call(module.exports, module.exports, require, module, bundle, dirname(bundle));
    const rejected = script.cachedDataRejected === true;
    // A thread that had no cache to use makes one for the next, once it has loaded.
    if (!cachedData || rejected) setImmediate(() => share(script));
    return { script, loaded: { bundled: true, cache: handed ? 'handed' : built ? 'built' : 'none', rejected } };
}

function share(script: Script): void {
    parentPort!.postMessage({ ev: 'code', bytes: new Uint8Array(script.createCachedData()) });
}

const { script, loaded } = load();
parentPort!.postMessage({ ev: 'loaded', ...loaded });
// Asked again once this thread has served a connection: the cache then has that code compiled.
parentPort!.on('message', (m: { op: string }) => {
    if (m.op === 'code' && script) share(script);
});
