import { closeSync, constants, existsSync, fsyncSync, ftruncateSync, openSync, readFileSync, renameSync, rmSync, writeSync } from 'fs';
import { createHmac } from 'crypto';
import { log } from './log';

// Grants the service took back: a participant removed from a room, or a whole room ended or deleted.
// A join token issued at or before the revocation is refused. A join grant lives at most
// kLongestGrantS (longer ones are refused at the door), so an entry is kept that long past its
// revocation and then dropped: what is held is bounded by the grants' lifetime, and no number of
// new revocations pushes out one that still matters.
export const kLongestGrantS = 6 * 3600;
// Clock difference tolerated between the signer and this server (the token check allows as much).
export const kLeewayS = 10;

// A whole room's entry has no identity.
const keyOf = (room: string, identity: string | null) => JSON.stringify([room, identity]);

// A file of JSON lines that outlives a restart of this server. It is rewritten whole (to a new
// file, then renamed over it) when it is loaded and when it holds many more lines than live
// entries. A write that does not land whole (a full disk) is cut back to the last whole line and
// throws, so the caller knows and the next line does not join a broken one. Lines that do not
// parse (a crash mid-write, an older file) are skipped when loading: one bad line must not keep
// the server from starting.
export class LineFile {
    private fd: number | null = null;
    private lines = 0;
    // Bytes of whole lines in the file: where the next line goes.
    private end = 0;

    // `load` is handed each whole line's value; false when it is none of the file's.
    constructor(readonly file: string, load: (row: unknown) => boolean) {
        const bytes = existsSync(file) ? readFileSync(file) : Buffer.alloc(0);
        this.end = bytes.lastIndexOf(0x0a) + 1;
        const bad: number[] = [];
        bytes.subarray(0, this.end).toString('utf8').split('\n').forEach((line, i) => {
            if (line === '') return;
            let row: unknown;
            try {
                row = JSON.parse(line);
            } catch {
                bad.push(i + 1);
                return;
            }
            if (!load(row)) bad.push(i + 1);
        });
        if (bad.length) {
            const which = bad.slice(0, 5).join(', ') + (bad.length > 5 ? ', …' : '');
            log(`${file}: skipped ${bad.length} line${bad.length === 1 ? '' : 's'} that ${bad.length === 1 ? 'is' : 'are'} `
                + `not readable (line ${which})`);
        }
        this.fd = openSync(file, constants.O_RDWR | constants.O_CREAT, 0o600);
        // A tail cut short goes now (no space needed): the next line starts on a line of its own.
        ftruncateSync(this.fd, this.end);
        this.lines = bytes.subarray(0, this.end).filter((b) => b === 0x0a).length;
    }

    // Whether the file has grown well past the `live` entries it stands for (`liveBytes` of
    // them, when their lines are of very different sizes).
    bloated(live: number, liveBytes = 0): boolean {
        return this.lines > 2 * live + 1000 || (liveBytes > 0 && this.end > 2 * liveBytes + (1 << 20));
    }

    // On disk before the caller answers: what the service was told of survives a crash.
    append(row: unknown): void {
        const line = Buffer.from(`${JSON.stringify(row)}\n`);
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

    // The rows to a new file that then takes the old one's place; on a failure the old file
    // stays as it was, and in use.
    rewrite(rows: unknown[]): void {
        const bytes = Buffer.from(rows.map((r) => `${JSON.stringify(r)}\n`).join(''));
        const next = `${this.file}.${process.pid}.new`;
        const fd = openSync(next, 'w', 0o600);
        try {
            let written = 0;
            while (written < bytes.length) written += writeSync(fd, bytes, written, bytes.length - written);
            fsyncSync(fd);
            renameSync(next, this.file);
        } catch (e) {
            closeSync(fd);
            rmSync(next, { force: true });
            throw e;
        }
        this.close();
        this.fd = fd;
        this.end = bytes.length;
        this.lines = rows.length;
    }

    close(): void {
        if (this.fd !== null) closeSync(this.fd);
        this.fd = null;
    }
}

// Revocations are appended to a file, one JSON line each ([room, identity or null, time]), so a
// restart of this server forgets none.
export class Revocations {
    // Key → revocation time in seconds, oldest first.
    private readonly entries = new Map<string, number>();
    private readonly store: LineFile | null = null;

    constructor(private readonly nowS = () => Date.now() / 1000, file?: string) {
        if (!file) return;
        this.store = new LineFile(file, (row) => {
            if (!isRow(row)) return false;
            this.set(row[0], row[1], row[2]);
            return true;
        });
        // Kept oldest first, whatever order the lines were in.
        const sorted = [...this.entries].sort((a, b) => a[1] - b[1]);
        this.entries.clear();
        for (const [k, at] of sorted) this.entries.set(k, at);
        this.prune();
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

    // `at`: when the service took the grant back, when it says so (seconds); now otherwise.
    participant(room: string, identity: string, at?: number): void {
        this.add(room, identity, at);
    }

    room(room: string, at?: number): void {
        this.add(room, null, at);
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
        this.store?.close();
    }

    // Throws when the revocation could not be saved; it holds until a restart all the same.
    private add(room: string, identity: string | null, when?: number): void {
        const at = Math.min(when ?? Infinity, this.nowS());
        const was = this.entries.get(keyOf(room, identity));
        if (was !== undefined && was >= at) return;
        this.set(room, identity, at);
        this.prune();
        if (!this.store) return;
        if (this.store.bloated(this.entries.size)) {
            try {
                this.compact();
                return;
            } catch (e) {
                log(`${this.store.file}: not rewritten: ${(e as Error).message}`);
            }
        }
        this.store.append([room, identity, at]);
    }

    private set(room: string, identity: string | null, at: number): void {
        const key = keyOf(room, identity);
        const was = this.entries.get(key);
        this.entries.delete(key);
        this.entries.set(key, Math.max(at, was ?? -Infinity));
    }

    private compact(): void {
        this.store!.rewrite([...this.entries].map(([key, at]) => [...(JSON.parse(key) as [string, string | null]), at]));
    }

    private prune(): void {
        const oldest = this.nowS() - kLongestGrantS - kLeewayS;
        for (const [key, at] of this.entries) {
            if (at >= oldest) break;
            this.entries.delete(key);
        }
    }
}

function isRow(row: unknown): row is [string, string | null, number] {
    return Array.isArray(row) && row.length === 3 && typeof row[0] === 'string'
        && (row[1] === null || typeof row[1] === 'string') && typeof row[2] === 'number' && Number.isFinite(row[2]);
}

// The revocations the service has not handed this server yet (it sends them again every few
// seconds until they are taken): asked for once at start, before anyone is admitted, so a
// removal this server never heard of, or lost with a full disk, lets nobody in meanwhile.
// The service knows this server by the room keys' secret. Each is [room, identity or null,
// when it was queued in ms].
export async function fetchOutstanding(serviceUrl: string, secret: string, timeoutMs: number,
    nowS = () => Date.now() / 1000): Promise<[string, string | null, number][]> {
    const at = String(Math.floor(nowS()));
    const mac = createHmac('sha256', secret).update(`tandro-room revocations ${at}`).digest('base64url');
    const res = await fetch(new URL('/v1/room/revocations', serviceUrl), {
        headers: { authorization: `TandroRoom ${at}.${mac}` }, signal: AbortSignal.timeout(timeoutMs) });
    if (!res.ok) throw new Error(`the service answered ${res.status}`);
    const body = (await res.json()) as { revocations?: unknown };
    if (!Array.isArray(body.revocations)) throw new Error('the service\'s answer holds no revocations');
    return body.revocations.filter(isRow).map(([room, identity, queuedMs]) => [room, identity, queuedMs / 1000]);
}
