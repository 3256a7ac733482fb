// The same rnnoise.wasm the noise engine is built from, run in Node's V8: prints the mean time
// of one 10 ms block in nanoseconds, for the C build's benchmark to compare with.
import fs from 'node:fs';

const [wasmPath, framesArg] = process.argv.slice(2);
const frames = Number(framesArg || 3000);
let memory;
const imports = {
    a: {
        // Heap growth: the module asks for a total size in bytes.
        a: (requested) => {
            const need = requested - memory.buffer.byteLength;
            if (need > 0) {
                try {
                    memory.grow(Math.ceil(need / 65536));
                } catch {
                    return 0;
                }
            }
            return 1;
        },
        b: (dest, src, n) => new Uint8Array(memory.buffer).copyWithin(dest, src, src + n),
    },
};
const { instance } = await WebAssembly.instantiate(fs.readFileSync(wasmPath), imports);
const e = instance.exports;
memory = e.c;
e.d();
const state = e.f(0);
const buffers = e.g(480 * 4 * 2);
const input = new Float32Array(480);
let seed = 1;
for (let i = 0; i < 480; ++i) {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    input[i] = (seed / 0x7fffffff - 0.5) * 3000;
}
const run = (n) => {
    for (let i = 0; i < n; ++i) {
        new Float32Array(memory.buffer, buffers, 480).set(input);
        e.j(state, buffers + 1920, buffers);
    }
};
run(200);
const t0 = process.hrtime.bigint();
run(frames);
const t1 = process.hrtime.bigint();
process.stdout.write(`${Number(t1 - t0) / frames}\n`);
