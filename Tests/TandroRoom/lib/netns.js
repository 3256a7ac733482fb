'use strict';
// Network namespaces of a test's own, made from inside the namespace lib/netns-run.sh gave the
// test: each is held by a small process and joined to the test's namespace by a veth, so every
// address and route in them is the test's. Nothing reaches the machine's own network. A mount
// namespace is made the same way (a small disk for one test's server).
const { spawn, execFileSync } = require('child_process');
const readline = require('readline');

function ip(...args) {
    execFileSync('ip', args, { stdio: ['ignore', 'ignore', 'pipe'] });
}

class Namespace {
    // A network namespace by default; `flags` name other kinds (unshare's), `enter` nsenter's
    // flags for them, and the shell command `setup` (given `setupArgs` as "$@") readies it.
    static async create(name, { flags = ['--net'], enter = ['-n'], setup = 'ip link set lo up', setupArgs = [] } = {}) {
        const ns = new Namespace();
        ns.name = name;
        ns.enter = enter;
        // The holder lives until its stdin closes (the test ends, or crashes).
        ns.holder = spawn('unshare', [...flags, '--', 'sh', '-c', `${setup} && echo ready && exec cat >/dev/null`, 'sh',
            ...setupArgs], { stdio: ['pipe', 'pipe', 'pipe'] });
        let err = '';
        ns.holder.stderr.on('data', (d) => { err += d; });
        await new Promise((resolve, reject) => {
            readline.createInterface({ input: ns.holder.stdout }).once('line', resolve);
            ns.holder.once('exit', (code) => reject(new Error(`namespace ${name} could not be made (${code}): ${err}`)));
        });
        ns.pid = ns.holder.pid;
        ns.children = [];
        ns.links = [];
        return ns;
    }

    // The command line that runs `argv` inside this namespace.
    wrap(argv) {
        return ['nsenter', '-t', String(this.pid), ...this.enter, '--', ...argv];
    }

    run(...argv) {
        const [cmd, ...rest] = this.wrap(argv);
        return execFileSync(cmd, rest, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    }

    spawn(cmd, args, opts) {
        const [c, ...rest] = this.wrap([cmd, ...args]);
        const child = spawn(c, rest, opts);
        this.children.push(child);
        return child;
    }

    // A veth from the test's namespace (`outer`, address `outerAddr`) into this one (`inner`,
    // `innerAddr`), both with their prefix, e.g. "10.77.0.1/24"; IPv6 off so only these count.
    linkToOuter(outer, outerAddr, inner, innerAddr) {
        ip('link', 'add', outer, 'type', 'veth', 'peer', 'name', inner, 'netns', String(this.pid));
        this.links.push(outer);
        for (const [where, dev, addr] of [[null, outer, outerAddr], [this, inner, innerAddr]]) {
            const sh = `echo 1 > /proc/sys/net/ipv6/conf/${dev}/disable_ipv6 2>/dev/null; ` +
                (addr ? `ip addr add ${addr} dev ${dev} && ` : '') + `ip link set ${dev} up`;
            if (where) where.run('sh', '-c', sh);
            else execFileSync('sh', ['-c', sh]);
        }
    }

    close() {
        for (const c of this.children) if (c.exitCode === null && c.signalCode === null) c.kill('SIGKILL');
        // The kernel takes a namespace down later; its links go now, so the next test can reuse the names.
        for (const l of this.links.splice(0)) {
            try { ip('link', 'del', l); } catch { /* gone with the namespace already */ }
        }
        this.holder.stdin.end();
        this.holder.kill('SIGKILL');
    }
}

module.exports = { Namespace, ip };
