// The server's first step, as for its forwarding threads (ThreadLoader): its code comes as one
// file bundled at build time (room-server.js beside this one), compiled with the V8 code cache the
// build made of it, instead of resolving, parsing and compiling some six hundred modules at every
// start. V8 checks the cache against the source and its own version and compiles from scratch
// when it does not fit. Without the bundle (a plain tsc build) the server loads its modules as usual.
import { existsSync, readFileSync } from 'fs';
import { join } from 'path';
import { Script } from 'vm';
import { log } from './log';

export const kServerBundle = 'room-server.js';
export const kServerCache = 'room-server.cache';

// Compiles and runs the bundle in `dir`; the script is returned for a build to make its cache.
export function runBundled(dir: string, cachedData?: Buffer): Script {
    const file = join(dir, kServerBundle);
    // The bundle keeps the entry's #! line, which is no JavaScript inside the wrapper.
    const source = readFileSync(file, 'utf8').replace(/^#!/, '//');
    // The wrapper Node puts around a CommonJS module: the bundle keeps require for Node's own.
    const script = new Script(`(function (exports, require, module, __filename, __dirname) {${source}\n})`,
        { filename: file, cachedData });
    const run = script.runInThisContext() as (e: object, r: NodeRequire, m: object, f: string, d: string) => void;
    const module = { exports: {} };
    run.call(module.exports, module.exports, require, module, file, dir);
    return script;
}

if (require.main === module) {
    if (!existsSync(join(__dirname, kServerBundle))) {
        require('./main');
    } else {
        const cacheFile = join(__dirname, kServerCache);
        const script = runBundled(__dirname, existsSync(cacheFile) ? readFileSync(cacheFile) : undefined);
        if (script.cachedDataRejected === true) log('the code cache does not fit this Node: compiled afresh');
    }
}
