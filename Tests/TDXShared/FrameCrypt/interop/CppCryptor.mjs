// The frame cryptor's side of the interop test: framecrypt_interop_tool in a child process,
// one command a line.

import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

export const hex = (bytes) => (bytes.length ? Buffer.from(bytes).toString('hex') : '-');
export const bytesOf = (text) => (text === '-' ? new Uint8Array() : new Uint8Array(Buffer.from(text, 'hex')));

export class CppCryptor {
    constructor(toolPath) {
        this.child = spawn(toolPath, [], { stdio: ['pipe', 'pipe', 'inherit'] });
        this.lines = [];
        this.waiters = [];
        createInterface({ input: this.child.stdout }).on('line', (line) => {
            const waiter = this.waiters.shift();
            if (waiter) waiter(line);
            else this.lines.push(line);
        });
    }

    // The answer split into words; throws on an "err" answer unless allowed.
    async cmd(line, { allowError = false } = {}) {
        const answer = new Promise((resolve) => {
            if (this.lines.length) resolve(this.lines.shift());
            else this.waiters.push(resolve);
        });
        this.child.stdin.write(line + '\n');
        const words = (await answer).split(' ');
        if (words[0] !== 'ok' && !allowError) throw new Error(`tool refused "${line}": ${words.join(' ')}`);
        return words;
    }

    async encrypt(name, kind, ssrc, timestamp, bytes) {
        const [status, out, state] = await this.cmd(`encrypt ${name} ${kind} ${ssrc} ${timestamp} ${hex(bytes)}`, {
            allowError: true,
        });
        return status === 'ok' ? { bytes: bytesOf(out), state: Number(state) } : { error: out, state: Number(state) };
    }

    async decrypt(name, kind, bytes) {
        const [status, out, state] = await this.cmd(`decrypt ${name} ${kind} ${hex(bytes)}`, { allowError: true });
        return status === 'ok' ? { bytes: bytesOf(out), state: Number(state) } : { error: out, state: Number(state) };
    }

    close() {
        this.child.stdin.end();
    }
}
