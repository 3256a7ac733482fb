'use strict';
// Writes the signal fuzz targets' seeds: each seed is a list of server messages, written as two
// bytes of length (big-endian) and the message, in the order a client would read them.
const fs = require('fs');
const path = require('path');

// `seeds`: name → the messages (SignalResponse's `message` values) of that seed.
function writeSignalSeeds(lk, out, seeds) {
    fs.mkdirSync(out, { recursive: true });
    for (const [name, messages] of Object.entries(seeds)) {
        const parts = messages.map((message) => {
            const bytes = Buffer.from(new lk.SignalResponse({ message }).toBinary());
            const length = Buffer.alloc(2);
            length.writeUInt16BE(bytes.length);
            return Buffer.concat([length, bytes]);
        });
        fs.writeFileSync(path.join(out, name), Buffer.concat(parts));
    }
}

module.exports = { writeSignalSeeds };
