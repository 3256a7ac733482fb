#!/usr/bin/env node
// Build step after tsc: the server's code as one file (main and the packages it loads, Node's own
// modules left to require), and a V8 code cache of it, made by loading it here as ServerLoader
// would, with --help so that it loads every module and starts nothing.
// Usage: bundle-server.js <compiled server folder>.
'use strict';
const fs = require('fs');
const path = require('path');
const esbuild = require('esbuild');

const dir = path.resolve(process.argv[2] ?? '');
const { runBundled, kServerBundle, kServerCache } = require(path.join(dir, 'ServerLoader.js'));

esbuild.buildSync({
    entryPoints: [path.join(dir, 'main.js')],
    outfile: path.join(dir, kServerBundle),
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

process.argv = [process.argv[0], path.join(dir, kServerBundle), '--help'];
const print = console.log;
console.log = () => {};
const script = runBundled(dir);
console.log = print;
fs.writeFileSync(path.join(dir, kServerCache), script.createCachedData());
