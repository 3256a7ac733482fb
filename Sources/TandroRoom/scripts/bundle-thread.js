#!/usr/bin/env node
// Build step after tsc: a forwarding thread's code as one file (ForwardWorker and the packages it
// loads, Node's own modules left to require), and a V8 code cache of it made by loading it once
// in a thread as the server would. Usage: bundle-thread.js <compiled server folder>.
'use strict';
const fs = require('fs');
const path = require('path');
const { Worker } = require('worker_threads');
const { bundle } = require('./bundle-options');

const dir = path.resolve(process.argv[2] ?? '');
const bundleFile = path.join(dir, 'forward-thread.js');
const cache = path.join(dir, 'forward-thread.cache');

bundle(path.join(dir, 'ForwardWorker.js'), bundleFile);

// A stale cache would be read by the thread below and reported rejected: make it afresh.
fs.rmSync(cache, { force: true });
const { RingWriter } = require(path.join(dir, 'Ring.js'));
const worker = new Worker(path.join(dir, 'ThreadLoader.js'), { workerData: { ring: RingWriter.create(1 << 16).buffer, network: {} } });
const timer = setTimeout(() => {
    console.error('bundle-thread: the thread sent no code cache within 60 s');
    process.exit(1);
}, 60000);
worker.on('message', (m) => {
    if (m.ev !== 'code') return;
    fs.writeFileSync(cache, m.bytes);
    clearTimeout(timer);
    void worker.terminate();
});
worker.on('error', (e) => {
    console.error(`bundle-thread: ${e && e.stack || e}`);
    process.exit(1);
});
