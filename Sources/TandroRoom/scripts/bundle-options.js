'use strict';
// One file of compiled server code and the packages it loads, Node's own modules left to require:
// the settings both bundle steps share.
const esbuild = require('esbuild');

function bundle(entry, outfile) {
    esbuild.buildSync({
        entryPoints: [entry],
        outfile,
        bundle: true,
        platform: 'node',
        target: 'node20',
        format: 'cjs',
        // The packages' module builds: smaller bundles, as the code is the same.
        mainFields: ['module', 'main'],
        minifyWhitespace: true,
        minifySyntax: true,
        sourcemap: 'linked',
        logLevel: 'warning',
    });
}

module.exports = { bundle };
