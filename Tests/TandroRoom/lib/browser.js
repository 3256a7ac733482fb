'use strict';
// livekit-client in headless Debian chromium, driven by puppeteer-core; one page per participant.
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { startRoom } = require('./harness');

const clientScript = path.join(__dirname, '..', 'node_modules', 'livekit-client', 'dist', 'livekit-client.umd.js');
const e2eeWorker = path.join(__dirname, '..', 'node_modules', 'livekit-client', 'dist', 'livekit-client.e2ee.worker.js');

const page = `<!doctype html><meta charset="utf-8"><script src="/livekit-client.umd.js"></script>
<script>
const LK = window.LivekitClient;
window.events = [];
window.room = null;
window.join = async (url, token) => {
  const room = new LK.Room({ adaptiveStream: false, dynacast: false });
  window.room = room;
  room.on(LK.RoomEvent.ParticipantConnected, (p) => events.push({ type: 'joined', identity: p.identity }));
  room.on(LK.RoomEvent.ParticipantDisconnected, (p) => events.push({ type: 'left', identity: p.identity }));
  room.on(LK.RoomEvent.Reconnecting, () => events.push({ type: 'reconnecting' }));
  room.on(LK.RoomEvent.Reconnected, () => events.push({ type: 'reconnected' }));
  room.on(LK.RoomEvent.SignalReconnecting, () => events.push({ type: 'signalReconnecting' }));
  room.on(LK.RoomEvent.Disconnected, (reason) => events.push({ type: 'disconnected', reason }));
  room.on(LK.RoomEvent.DataReceived, (payload, p, kind, topic) =>
    events.push({ type: 'data', text: new TextDecoder().decode(payload), from: p ? p.identity : null, kind, topic }));
  const t0 = performance.now();
  await room.connect(url, token, { autoSubscribe: true });
  return { ms: performance.now() - t0, sid: room.localParticipant.sid,
    others: [...room.remoteParticipants.values()].map((p) => p.identity) };
};
window.send = (text, opts) => room.localParticipant.publishData(new TextEncoder().encode(text), opts);
window.others = () => [...room.remoteParticipants.values()].map((p) => p.identity).sort();
window.leave = () => room.disconnect();
// Media: the fake camera and microphone out; for each remote track, what the browser decoded.
window.publish = async () => {
  await room.localParticipant.enableCameraAndMicrophone();
  return [...room.localParticipant.trackPublications.values()].map((p) => p.kind);
};
window.attached = new Set();
window.media = async () => {
  const out = [];
  for (const p of room.remoteParticipants.values()) {
    for (const pub of p.trackPublications.values()) {
      const t = pub.track;
      if (!t) continue;
      if (!attached.has(t.sid)) {
        attached.add(t.sid);
        const el = t.attach();
        el.muted = false;
        document.body.appendChild(el);
      }
      let frames = 0, level = 0, energy = 0, width = 0;
      const report = await t.getRTCStatsReport();
      report?.forEach((s) => {
        if (s.type !== 'inbound-rtp') return;
        frames = Math.max(frames, s.framesDecoded ?? 0);
        level = Math.max(level, s.audioLevel ?? 0);
        energy = Math.max(energy, s.totalAudioEnergy ?? 0);
        width = Math.max(width, s.frameWidth ?? 0);
      });
      out.push({ identity: p.identity, kind: pub.kind, frames, level, energy, width });
    }
  }
  return out;
};
// Simulcast: the fake camera at 720p with simulcast on or off; a layer of it switched off or on at
// the sender, as the browser itself does under load; the quality asked of a remote camera.
// 'layers', when given, holds the encoder to another sender's targets: { top: [bps, fps],
// lower: [[w, h, bps, fps], ...] }.
window.camera = async (simulcast, layers) => {
  const publish = { simulcast };
  if (layers) {
    publish.videoEncoding = { maxBitrate: layers.top[0], maxFramerate: layers.top[1] };
    publish.videoSimulcastLayers = layers.lower.map(([w, h, bps, fps]) => new LK.VideoPreset(w, h, bps, fps));
  }
  await room.localParticipant.setCameraEnabled(true, { resolution: { width: 1280, height: 720, frameRate: 30 } },
    publish);
};
window.setLayer = async (rid, active) => {
  const sender = room.localParticipant.getTrackPublication(LK.Track.Source.Camera).track.sender;
  const params = sender.getParameters();
  for (const e of params.encodings) if (e.rid === rid) e.active = active;
  await sender.setParameters(params);
  return params.encodings.map((e) => ({ rid: e.rid, active: e.active }));
};
window.askQuality = (identity, quality) => {
  const p = room.remoteParticipants.get(identity);
  const pub = p && p.getTrackPublication(LK.Track.Source.Camera);
  if (!pub) return false;
  pub.setVideoQuality(quality);
  return true;
};
// Frame encryption: livekit-client's own E2EE (its worker, a shared passphrase key).
window.cryptorErrors = [];
window.joinSealed = async (url, token, key) => {
  const keyProvider = new LK.ExternalE2EEKeyProvider();
  const worker = new Worker('/livekit-client.e2ee.worker.js');
  const room = new LK.Room({ adaptiveStream: false, dynacast: false, e2ee: { keyProvider, worker } });
  window.room = room;
  room.on(LK.RoomEvent.EncryptionError, (e) => cryptorErrors.push(String(e && e.message)));
  await keyProvider.setKey(key);
  await room.setE2EEEnabled(true);
  await room.connect(url, token, { autoSubscribe: true });
  return room.isE2EEEnabled;
};
window.encryption = () => [...room.remoteParticipants.values()].flatMap((p) =>
  [...p.trackPublications.values()].map((pub) => ({ identity: p.identity, kind: pub.kind, encrypted: pub.isEncrypted })));
</script>`;

function findChromium() {
    for (const p of ['/usr/bin/chromium', '/usr/bin/chromium-browser']) if (fs.existsSync(p)) return p;
    throw new Error('Debian chromium is not installed (./tandro.sh test installs it)');
}

class Browser {
    // `ns`: a Namespace (lib/netns.js) to run chromium in, which reaches this process at `host`;
    // the test's own namespace without it. `cameraFps`: the fake camera's frame rate (chromium's
    // own is 20); `cameraFile`: a .y4m clip the fake camera plays instead of its own picture.
    static async launch({ ns, host, cameraFps, cameraFile } = {}) {
        const b = new Browser();
        b.windows = 0;
        b.server = http.createServer((req, res) => {
            if (req.url === '/livekit-client.umd.js') {
                res.writeHead(200, { 'content-type': 'text/javascript' });
                fs.createReadStream(clientScript).pipe(res);
            } else if (req.url === '/livekit-client.e2ee.worker.js') {
                res.writeHead(200, { 'content-type': 'text/javascript' });
                fs.createReadStream(e2eeWorker).pipe(res);
            } else {
                res.writeHead(200, { 'content-type': 'text/html' }).end(page);
            }
        });
        await new Promise((r) => b.server.listen(0, ns ? host : '127.0.0.1', r));
        b.origin = `http://${ns ? host : '127.0.0.1'}:${b.server.address().port}`;
        b.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tandro-chromium-'));
        const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync',
            `--user-data-dir=${b.profile}`, '--allow-loopback-in-peer-connection',
            '--disable-features=WebRtcHideLocalIpsWithMdns', '--use-fake-ui-for-media-stream',
            cameraFps ? `--use-fake-device-for-media-stream=fps=${cameraFps}` : '--use-fake-device-for-media-stream',
            '--autoplay-policy=no-user-gesture-required'];
        if (cameraFile) args.push(`--use-file-for-fake-video-capture=${cameraFile}`);
        if (process.geteuid && process.geteuid() === 0) args.push('--no-sandbox');
        let executablePath = findChromium();
        if (ns) {
            // Camera and microphone want a secure context, which a plain http page off localhost is not.
            args.push(`--unsafely-treat-insecure-origin-as-secure=${b.origin}`);
            const wrapper = path.join(b.profile, 'chromium-in-namespace');
            fs.writeFileSync(wrapper, `#!/bin/sh\nexec ${ns.wrap([executablePath]).join(' ')} "$@"\n`, { mode: 0o700 });
            executablePath = wrapper;
        }
        b.browser = await puppeteer.launch({ executablePath, headless: true, args, userDataDir: b.profile, pipe: true });
        return b;
    }

    // ownWindow: the page opens in a window of its own, on screen as a participant's browser is;
    // a tab behind another is not drawn.
    async page({ ownWindow = false } = {}) {
        const p = ownWindow ? await this.windowPage() : await this.browser.newPage();
        p.on('console', (m) => {
            if (process.env.TANDRO_ROOM_VERBOSE) process.stderr.write(`[page] ${m.text()}\n`);
        });
        await p.goto(this.origin);
        return p;
    }

    async windowPage() {
        const url = `about:blank#window-${++this.windows}`;
        const session = await this.browser.target().createCDPSession();
        await session.send('Target.createTarget', { url, newWindow: true });
        await session.detach();
        const target = await this.browser.waitForTarget((t) => t.url() === url);
        return target.page();
    }

    async close() {
        await this.browser.close();
        // A page's keep-alive connection whose network is already gone would hold the server open.
        this.server.closeAllConnections();
        this.server.close();
        fs.rmSync(this.profile, { recursive: true, force: true });
    }
}

// A tandro-room of the test's own and chromium, with tandro's client and rtc-node's, which
// `clients` makes once both are up. When the test ends the two leave (one that cannot leave holds
// nothing up), then chromium and the server close.
async function meetingWithBrowser(t, args, clients) {
    const server = await startRoom(args);
    const browser = await Browser.launch();
    const { cpp, node } = clients();
    t.after(async () => {
        await cpp.leave().catch(() => undefined);
        await node.leave().catch(() => undefined);
        await browser.close();
        await server.stop();
    });
    return { server, browser, cpp, node, page: await browser.page() };
}

module.exports = { Browser, meetingWithBrowser };
