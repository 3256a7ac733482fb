import { closeSync, constants, existsSync, fsyncSync, ftruncateSync, openSync, readFileSync, renameSync, rmSync, writeSync } from 'fs';
import { log } from './log';

// Grants the service took back: a participant removed from a room, or a whole room ended or deleted.
// A join token issued at or before the revocation is refused. A join grant lives at most
// kLongestGrantS (longer ones are refused at the door), so an entry is kept that long past its
// revocation and then dropped: what is held is bounded by the grants' lifetime, and no number of
// new revocations pushes out one that still matters.
export const kLongestGrantS = 6 * 3600;
// Clock difference tolerated between the signer and this server (the token check allows as much).
const kLeewayS = 10;

// A whole room's entry has no identity.
const keyOf = (room: string, identity: string | null) => JSON.stringify([room, identity]);

// Revocations are appended to a file, one JSON line each ([room, identity or null, time]), so a
// restart of this server forgets none. The file is rewritten whole (to a new file, then renamed
// over it) when it is loaded and when it holds many more lines than live entries. A write that
// does not land whole (a full disk) is cut back to the last whole line and fails the call, so the
// caller knows and the next line does not join a broken one. Lines that are no revocation (a
// crash mid-write, an older file) are skipped when loading: one bad line must not keep the
// server from starting.
export class Revocations {
    // Key → revocation time in seconds, oldest first.
    private readonly entries = new Map<string, number>();
    private fd: number | null = null;
    private lines = 0;
    // Bytes of whole lines in the file: where the next line goes.
    private end = 0;

    constructor(private readonly nowS = () => Date.now() / 1000, private readonly file?: string) {
        if (!file) return;
        const bytes = existsSync(file) ? readFileSync(file) : Buffer.alloc(0);
        this.end = bytes.lastIndexOf(0x0a) + 1;
        this.load(bytes.toString('utf8'));
        this.prune();
        this.fd = openSync(file, constants.O_RDWR | constants.O_CREAT, 0o600);
        // A tail cut short goes now (no space needed): the next line starts on a line of its own.
        ftruncateSync(this.fd, this.end);
        this.lines = bytes.subarray(0, this.end).filter((b) => b === 0x0a).length;
        try {
            this.compact();
        } catch (e) {
            log(`${file}: not rewritten, appending to it as it is: ${(e as Error).message}`);
        }
    }

    get size(): number {
        this.prune();
        return this.entries.size;
    }

    participant(room: string, identity: string): void {
        this.add(room, identity);
    }

    room(room: string): void {
        this.add(room, null);
    }

    // Whether a token for `room`/`identity` issued at `issuedAtS` was revoked.
    revoked(room: string, identity: string, issuedAtS: number): boolean {
        this.prune();
        for (const key of [keyOf(room, identity), keyOf(room, null)]) {
            const at = this.entries.get(key);
            if (at !== undefined && issuedAtS <= at) return true;
        }
        return false;
    }

    close(): void {
        if (this.fd !== null) closeSync(this.fd);
        this.fd = null;
    }

    // Throws when the revocation could not be saved; it holds until a restart all the same.
    private add(room: string, identity: string | null): void {
        const at = this.nowS();
        this.set(room, identity, at);
        this.prune();
        if (!this.file) return;
        if (this.lines > 2 * this.entries.size + 1000) {
            try {
                this.compact();
                return;
            } catch (e) {
                log(`${this.file}: not rewritten: ${(e as Error).message}`);
            }
        }
        this.append(Buffer.from(`${JSON.stringify([room, identity, at])}\n`));
    }

    // On disk before the caller answers: a removal the service was told of survives a crash.
    private append(line: Buffer): void {
        const fd = this.fd!;
        let written = 0;
        try {
            while (written < line.length) written += writeSync(fd, line, written, line.length - written, this.end + written);
            fsyncSync(fd);
        } catch (e) {
            try {
                ftruncateSync(fd, this.end);
            } catch (cut) {
                log(`${this.file}: a line cut short could not be taken back: ${(cut as Error).message}`);
            }
            throw e;
        }
        this.end += line.length;
        this.lines++;
    }

    private set(room: string, identity: string | null, at: number): void {
        const key = keyOf(room, identity);
        const was = this.entries.get(key);
        this.entries.delete(key);
        this.entries.set(key, Math.max(at, was ?? -Infinity));
    }

    private load(text: string): void {
        const bad: number[] = [];
        text.split('\n').forEach((line, i) => {
            if (line === '') return;
            const row = parseRow(line);
            if (row) this.set(row[0], row[1], row[2]);
            else bad.push(i + 1);
        });
        if (bad.length) {
            const which = bad.slice(0, 5).join(', ') + (bad.length > 5 ? ', …' : '');
            log(`${this.file}: skipped ${bad.length} line${bad.length === 1 ? '' : 's'} that ${bad.length === 1 ? 'is' : 'are'} `
                + `not a revocation (line ${which})`);
        }
        // Kept oldest first, whatever order the lines were in.
        const sorted = [...this.entries].sort((a, b) => a[1] - b[1]);
        this.entries.clear();
        for (const [k, at] of sorted) this.entries.set(k, at);
    }

    // The live entries to a new file that then takes the old one's place; on a failure the old
    // file stays as it was, and in use.
    private compact(): void {
        const file = this.file!;
        let text = '';
        for (const [key, at] of this.entries) {
            const [room, identity] = JSON.parse(key) as [string, string | null];
            text += `${JSON.stringify([room, identity, at])}\n`;
        }
        const bytes = Buffer.from(text);
        const next = `${file}.${process.pid}.new`;
        const fd = openSync(next, 'w', 0o600);
        try {
            let written = 0;
            while (written < bytes.length) written += writeSync(fd, bytes, written, bytes.length - written);
            fsyncSync(fd);
            renameSync(next, file);
        } catch (e) {
            closeSync(fd);
            rmSync(next, { force: true });
            throw e;
        }
        this.close();
        this.fd = fd;
        this.end = bytes.length;
        this.lines = this.entries.size;
    }

    private prune(): void {
        const oldest = this.nowS() - kLongestGrantS - kLeewayS;
        for (const [key, at] of this.entries) {
            if (at >= oldest) break;
            this.entries.delete(key);
        }
    }
}

function parseRow(line: string): [string, string | null, number] | null {
    let row: unknown;
    try {
        row = JSON.parse(line);
    } catch {
        return null;
    }
    if (!Array.isArray(row) || row.length !== 3 || typeof row[0] !== 'string'
        || (row[1] !== null && typeof row[1] !== 'string') || typeof row[2] !== 'number' || !Number.isFinite(row[2])) {
        return null;
    }
    return row as [string, string | null, number];
}
