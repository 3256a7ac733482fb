#!/usr/bin/env node
// Applies patches/<package>-*.patch to the installed packages after npm ci; a patch that no
// longer applies fails the install, so a version bump cannot drop one silently.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.resolve(__dirname, '..');
const dir = path.join(root, 'patches');
const targets = { werift: 'node_modules/werift' };
for (const file of fs.readdirSync(dir).filter((f) => f.endsWith('.patch')).sort()) {
    const pkg = file.split('-')[0];
    const cwd = path.join(root, targets[pkg] ?? '');
    if (!targets[pkg] || !fs.existsSync(cwd)) throw new Error(`${file}: no installed package ${pkg}`);
    const patch = path.join(dir, file);
    if (applied(patch, cwd)) continue;
    execFileSync('patch', ['-p1', '--forward', '--batch', '-i', patch], { cwd, stdio: 'inherit' });
}

// True when the patch reverses cleanly, that is, it is in place already.
function applied(patch, cwd) {
    try {
        execFileSync('patch', ['-p1', '-R', '--dry-run', '--batch', '-s', '-f', '-i', patch], { cwd, stdio: 'ignore' });
        return true;
    } catch {
        return false;
    }
}
