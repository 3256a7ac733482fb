// One line per event on stderr, prefixed so the run script's output stays readable.
export function log(message: string): void {
    process.stderr.write(`tandro-room: ${message}\n`);
}
