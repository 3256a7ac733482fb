import { ParticipantPermission } from '@livekit/protocol';
import { kLeewayS, kLongestGrantS, LineFile } from './revocations';
import { log } from './log';
import type { Participant } from './Participant';

// What the service changed of a participant through the server API: its name, metadata,
// permission and attributes (an attribute of '' is one taken away).
export interface Override {
    name?: string;
    metadata?: string;
    permission?: ParticipantPermission;
    attributes?: Record<string, string>;
}

interface Entry {
    at: number;
    name?: string;
    metadata?: string;
    permission?: unknown;
    attributes?: Record<string, string>;
}

const keyOf = (room: string, identity: string) => JSON.stringify([room, identity]);

// The host's changes to participants, kept beside the revocations ([room, identity, time,
// change] lines), so one who comes back with its grant after this server restarted, or after
// its socket went, gets what the host made of it and not what the grant said. A grant issued
// after the change carries the service's own word and takes none of it; so an entry, like a
// revocation, is kept only as long as a grant from before it can live.
export class Overrides {
    // Key → the changes merged, oldest first.
    private readonly entries = new Map<string, Entry>();
    private readonly store: LineFile | null = null;
    // What the live entries take as lines: a metadata rewritten again and again (half a
    // megabyte each time, say) must not grow the file by the thousand lines.
    private liveBytes = 0;

    constructor(private readonly nowS = () => Date.now() / 1000, file?: string) {
        if (!file) return;
        this.store = new LineFile(file, (row) => {
            if (!isRow(row)) return false;
            this.merge(row[0], row[1], row[3], row[2]);
            return true;
        });
        const sorted = [...this.entries].sort((a, b) => a[1].at - b[1].at);
        this.entries.clear();
        for (const [k, e] of sorted) this.entries.set(k, e);
        this.prune();
        try {
            this.compact();
        } catch (e) {
            log(`${file}: not rewritten, appending to it as it is: ${(e as Error).message}`);
        }
    }

    // Takes the change at once; throws when it could not be saved (it holds until a restart).
    set(room: string, identity: string, change: Override): void {
        const at = this.nowS();
        const saved: Entry = { at };
        if (change.name) saved.name = change.name;
        if (change.metadata) saved.metadata = change.metadata;
        if (change.permission) saved.permission = change.permission.toJson();
        if (change.attributes && Object.keys(change.attributes).length) saved.attributes = change.attributes;
        this.merge(room, identity, saved, at);
        this.prune();
        if (!this.store) return;
        if (this.store.bloated(this.entries.size, this.liveBytes)) {
            try {
                this.compact();
                return;
            } catch (e) {
                log(`${this.store.file}: not rewritten: ${(e as Error).message}`);
            }
        }
        const { at: _, ...rest } = saved;
        this.store.append([room, identity, at, rest]);
    }

    // The changes a participant joining with a grant issued at `issuedAtS` takes.
    for(room: string, identity: string, issuedAtS: number): Override | undefined {
        this.prune();
        const e = this.entries.get(keyOf(room, identity));
        if (!e || issuedAtS > e.at) return undefined;
        let permission: ParticipantPermission | undefined;
        try {
            permission = e.permission === undefined ? undefined : ParticipantPermission.fromJson(e.permission as never);
        } catch {
            permission = undefined;
        }
        return { name: e.name, metadata: e.metadata, permission, attributes: e.attributes };
    }

    // A room deleted voids every grant of it so far, and what was changed of them with them.
    forgetRoom(room: string): void {
        let gone = false;
        for (const key of this.entries.keys()) {
            if ((JSON.parse(key) as string[])[0] === room) {
                this.drop(key);
                gone = true;
            }
        }
        if (!gone || !this.store) return;
        try {
            this.compact();
        } catch (e) {
            // Its lines stay; grants of a deleted room are refused at the door all the same.
            log(`${this.store.file}: not rewritten: ${(e as Error).message}`);
        }
    }

    close(): void {
        this.store?.close();
    }

    private merge(room: string, identity: string, change: Omit<Entry, 'at'>, at: number): void {
        const key = keyOf(room, identity);
        const was = this.entries.get(key);
        this.drop(key);
        const attributes = { ...(was?.attributes ?? {}), ...(change.attributes ?? {}) };
        const next: Entry = { ...was, ...change, at: Math.max(at, was?.at ?? -Infinity) };
        if (Object.keys(attributes).length) next.attributes = attributes;
        this.entries.set(key, next);
        this.liveBytes += lineBytes(key, next);
    }

    private drop(key: string): void {
        const e = this.entries.get(key);
        if (!e) return;
        this.liveBytes -= lineBytes(key, e);
        this.entries.delete(key);
    }

    private compact(): void {
        this.store!.rewrite([...this.entries].map(([key, { at, ...rest }]) => [...(JSON.parse(key) as string[]), at, rest]));
    }

    private prune(): void {
        const oldest = this.nowS() - kLongestGrantS - kLeewayS;
        for (const [key, e] of this.entries) {
            if (e.at >= oldest) break;
            this.drop(key);
        }
    }
}

function lineBytes(key: string, { at, ...rest }: Entry): number {
    return Buffer.byteLength(JSON.stringify([...(JSON.parse(key) as string[]), at, rest])) + 1;
}

function isRow(row: unknown): row is [string, string, number, Omit<Entry, 'at'>] {
    if (!Array.isArray(row) || row.length !== 4 || typeof row[0] !== 'string' || typeof row[1] !== 'string'
        || typeof row[2] !== 'number' || !Number.isFinite(row[2]) || typeof row[3] !== 'object' || row[3] === null) {
        return false;
    }
    const c = row[3] as Record<string, unknown>;
    const text = (v: unknown) => v === undefined || typeof v === 'string';
    const attributes = c.attributes === undefined || (typeof c.attributes === 'object' && c.attributes !== null
        && Object.values(c.attributes).every((v) => typeof v === 'string'));
    return text(c.name) && text(c.metadata) && attributes;
}

// The host's change over what a participant has: its name, metadata, permission and attributes.
export function applyOverride(p: Participant, o: Override): void {
    if (o.name) p.name = o.name;
    if (o.metadata) p.metadata = o.metadata;
    if (o.permission) p.permission = o.permission;
    for (const [k, v] of Object.entries(o.attributes ?? {})) {
        if (v === '') delete p.attributes[k];
        else p.attributes[k] = v;
    }
}
