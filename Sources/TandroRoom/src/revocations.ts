// Grants the service took back: a participant removed from a room, or a whole room ended or deleted.
// A join token issued at or before the revocation is refused. An entry is kept as long as the
// longest grant the service hands out can live (its grants live hours), and the count is capped.
export const kLongestTokenLifetimeS = 24 * 3600;
export const kMaxRevocations = 10000;

const kWholeRoom = '\u0000room';

export class Revocations {
    // Key → revocation time in seconds, oldest first.
    private readonly entries = new Map<string, number>();

    constructor(private readonly nowS = () => Date.now() / 1000, private readonly cap = kMaxRevocations) {}

    get size(): number {
        return this.entries.size;
    }

    participant(room: string, identity: string): void {
        this.add(`${room}\n${identity}`);
    }

    room(room: string): void {
        this.add(`${room}\n${kWholeRoom}`);
    }

    // Whether a token for `room`/`identity` issued at `issuedAtS` was revoked.
    revoked(room: string, identity: string, issuedAtS: number): boolean {
        this.prune();
        for (const key of [`${room}\n${identity}`, `${room}\n${kWholeRoom}`]) {
            const at = this.entries.get(key);
            if (at !== undefined && issuedAtS <= at) return true;
        }
        return false;
    }

    private add(key: string): void {
        this.entries.delete(key);
        this.entries.set(key, this.nowS());
        this.prune();
        while (this.entries.size > this.cap) this.entries.delete(this.entries.keys().next().value!);
    }

    private prune(): void {
        const oldest = this.nowS() - kLongestTokenLifetimeS;
        for (const [key, at] of this.entries) {
            if (at >= oldest) break;
            this.entries.delete(key);
        }
    }
}
