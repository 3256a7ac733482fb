// One line per event on stderr, prefixed so the run script's output stays readable.
// TANDRO_ROOM_LOG_TIME=1 puts the wall-clock time in front, for reading a run against others' logs.
const kTimed = process.env.TANDRO_ROOM_LOG_TIME === '1';

export function log(message: string): void {
    const time = kTimed ? `${new Date().toISOString().slice(11, 23)} ` : '';
    process.stderr.write(`${time}tandro-room: ${message}\n`);
}
