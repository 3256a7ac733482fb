import { readFileSync } from 'fs';

// API key → secret. Shared with the stand-in service through its key file, never built in.
export type KeyTable = ReadonlyMap<string, string>;

export function loadKeys(path: string): KeyTable {
    const parsed: unknown = JSON.parse(readFileSync(path, 'utf8'));
    const { key, secret } = (parsed ?? {}) as { key?: unknown; secret?: unknown };
    if (typeof key !== 'string' || typeof secret !== 'string' || key === '' || secret.length < 16) {
        throw new Error(`${path}: expected {"key": "…", "secret": "…"} with a secret of 16 characters or more`);
    }
    return new Map([[key, secret]]);
}
