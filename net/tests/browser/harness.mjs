// What every headless Chromium check shares: loading playwright-core from the
// folder KESTROVA_BROWSER_MODULES names, a scratch folder, the browser with
// its own profile, starting the server under test and ending it cleanly.
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import net from 'node:net';
import path from 'node:path';
import { createRequire } from 'node:module';

const modules = process.env.KESTROVA_BROWSER_MODULES;
if (!modules) throw new Error('KESTROVA_BROWSER_MODULES is not set');
const require = createRequire(path.join(modules, 'index.js'));
const { chromium } = require('playwright-core');
// The Chromium the build found (KESTROVA_CHROMIUM); Debian's by hand.
const chromiumPath = process.env.KESTROVA_CHROMIUM || '/usr/bin/chromium';

export const byId = (page, id) => page.locator(`[id="${id}"]`);

// The one deadline of every wait for what a page or the server does (an
// element, an address, a port that answers): a wait ends as soon as its
// state holds, so it is generous for a loaded machine, and
// KESTROVA_TEST_TIME_FACTOR times longer on a slower one (a sanitizer build).
export const patience = 60000 * Math.max(1, Number(process.env.KESTROVA_TEST_TIME_FACTOR) || 1);

// A headless Chromium with its profile inside the run's scratch folder; its
// pages wait with the one deadline.
async function launchBrowser(run, profile = 'profile') {
  const context = await chromium.launchPersistentContext(path.join(run.work, profile), {
    executablePath: chromiumPath,
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  context.setDefaultTimeout(patience);
  context.setDefaultNavigationTimeout(patience);
  // What went wrong between the page and the server, for the output a failed
  // test shows (ctest shows a passing test's output to nobody).
  context.on('requestfailed', (request) =>
    console.error(`request failed: ${request.method()} ${request.url()}: ${request.failure()?.errorText}`));
  context.on('response', (response) => {
    if (response.status() >= 400) console.error(`answer ${response.status()}: ${response.request().method()} ${response.url()}`);
  });
  return context;
}

// The service's log files under the run's folder, written out for the output
// a failed test shows.
function showServiceLogs(run) {
  for (const name of readdirSync(run.work, { recursive: true })) {
    if (!String(name).endsWith('Service Log.txt')) continue;
    console.error(`--- ${name}\n${readFileSync(path.join(run.work, name), 'utf8')}`);
  }
}

function waitForPort(child) {
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = /port (\d+)/.exec(out);
      if (match) resolve(Number(match[1]));
    });
    child.on('exit', (code) => reject(new Error(`the server ended with ${code}`)));
  });
}

// The demo pages server: tells its port on stdout, ends when its stdin closes.
// Fills `run` as it goes, so the stop routine cleans up after a failed start.
export async function startDemoServer(run, serverExe, clientFiles) {
  run.work = mkdtempSync(path.join(tmpdir(), 'kestrova-browser-'));
  run.server = spawn(serverExe, [clientFiles, path.join(run.work, 'server')], { stdio: ['pipe', 'pipe', 'inherit'] });
  const port = await waitForPort(run.server);
  run.baseUrl = `http://127.0.0.1:${port}/`;
  run.context = await launchBrowser(run);
}

export async function stopDemoServer(run) {
  if (run.context) await run.context.close();
  if (run.server) {
    run.server.stdin.end();
    await new Promise((resolve) => run.server.once('exit', resolve));
  }
  if (run.work) rmSync(run.work, { recursive: true, force: true });
}

function canConnect(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.once('connect', () => { socket.destroy(); resolve(true); });
    socket.once('error', () => resolve(false));
  });
}

// The real background service on a home the fixture program prepares. The
// fixture prints NAME=value lines: PORT is the service's port, names listed in
// `keep` come back in run.values, the rest go into the service's environment.
// With `logon`, the browser logs on as the fixture's administrator first.
// Fills `run` as it goes, so the stop routine cleans up after a failed start.
export async function startService(run, tag, [fixtureExe, serviceExe, clientFiles], { keep = [], logon = false } = {}) {
  run.work = mkdtempSync(path.join(tmpdir(), `kestrova-${tag}-browser-`));
  run.values = {};
  const env = { ...process.env, KESTROVA_WEB_RESOURCES: clientFiles };
  let port = 0;
  for (const line of execFileSync(fixtureExe, [path.join(run.work, 'home')], { encoding: 'utf8' }).split('\n')) {
    const at = line.indexOf('=');
    if (at < 0) continue;
    const name = line.slice(0, at);
    if (name === 'PORT') port = Number(line.slice(at + 1));
    else if (keep.includes(name)) run.values[name] = line.slice(at + 1);
    else env[name] = line.slice(at + 1);
  }
  run.service = spawn(serviceExe, ['-service'], { env, stdio: ['ignore', 'ignore', 'inherit'] });
  run.baseUrl = `http://127.0.0.1:${port}/`;
  const deadline = Date.now() + patience;
  while (!(await canConnect(port)) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
  run.context = await launchBrowser(run);
  if (logon) await logOn(run, 'admin@example.org', 'secret1');
  return run;
}

// Logs the browser on with an account of the fixture; an earlier session is
// dropped first (a logged-on browser would be sent past the logon page).
export async function logOn(run, email, password) {
  await run.context.clearCookies();
  const page = await run.context.newPage();
  await page.goto(run.baseUrl + 'logon');
  await byId(page, '101').fill(email);
  await byId(page, '102').fill(password);
  await byId(page, '54546').click();
  await page.waitForURL(run.baseUrl + 'main');
  await page.close();
}

// Another person at another browser: a second Chromium with its own profile,
// logged on with an account of the fixture (a session of its own). Closed
// with the run.
export async function openOtherSession(run, email, password) {
  run.others = run.others ?? [];
  const other = { baseUrl: run.baseUrl, context: await launchBrowser(run, `profile-other${run.others.length}`) };
  run.others.push(other.context);
  await logOn(other, email, password);
  return other.context;
}

// Ends the service with SIGTERM; it must leave with status 0.
export async function stopService(run) {
  for (const other of run.others ?? []) await other.close();
  if (run.context) await run.context.close();
  if (run.service) {
    const ended = new Promise((resolve) => run.service.once('exit', resolve));
    run.service.kill('SIGTERM');
    const code = await ended;
    showServiceLogs(run);
    assert.equal(code, 0);
  }
  if (run.work) rmSync(run.work, { recursive: true, force: true });
}
