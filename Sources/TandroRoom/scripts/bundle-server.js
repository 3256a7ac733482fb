#!/usr/bin/env node
// Build step after tsc: the server's code as one file (main and the packages it loads, Node's own
// modules left to require), and a V8 code cache of it, made by loading it here as ServerLoader
// would, with --help so that it loads every module and starts nothing.
// Usage: bundle-server.js <compiled server folder>.
'use strict';
const fs = require('fs');
const path = require('path');
const { bundle } = require('./bundle-options');

const dir = path.resolve(process.argv[2] ?? '');
const { runBundled, kServerBundle, kServerCache } = require(path.join(dir, 'ServerLoader.js'));

bundle(path.join(dir, 'main.js'), path.join(dir, kServerBundle));

process.argv = [process.argv[0], path.join(dir, kServerBundle), '--help'];
const print = console.log;
console.log = () => {};
const script = runBundled(dir);
console.log = print;
fs.writeFileSync(path.join(dir, kServerCache), script.createCachedData());
