// Headless Chromium against the real background service: logon through the
// form (cookie handed over HttpOnly, landing on the main page) and the user
// form with its error shown at the control and its save.
//
// Usage: node service.test.mjs <fixture> <kestrova> <client files folder>
// KESTROVA_BROWSER_MODULES names the node_modules folder with playwright-core.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import net from 'node:net';
import path from 'node:path';
import { createRequire } from 'node:module';

const modules = process.env.KESTROVA_BROWSER_MODULES;
if (!modules) throw new Error('KESTROVA_BROWSER_MODULES is not set');
const require = createRequire(path.join(modules, 'index.js'));
const { chromium } = require('playwright-core');

const [fixtureExe, serviceExe, clientFiles] = process.argv.slice(2);

let work;
let service;
let context;
let baseUrl;

function canConnect(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.once('connect', () => { socket.destroy(); resolve(true); });
    socket.once('error', () => resolve(false));
  });
}

before(async () => {
  work = mkdtempSync(path.join(tmpdir(), 'kestrova-service-browser-'));
  const env = { ...process.env, KESTROVA_WEB_RESOURCES: clientFiles };
  let port = 0;
  for (const line of execFileSync(fixtureExe, [path.join(work, 'home')], { encoding: 'utf8' }).split('\n')) {
    const at = line.indexOf('=');
    if (at < 0) continue;
    if (line.startsWith('PORT=')) port = Number(line.slice(5));
    else env[line.slice(0, at)] = line.slice(at + 1);
  }
  service = spawn(serviceExe, ['-service'], { env, stdio: ['ignore', 'ignore', 'inherit'] });
  baseUrl = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 300 && !(await canConnect(port)); ++i) await new Promise((r) => setTimeout(r, 20));
  context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  if (context) await context.close();
  if (service) {
    const ended = new Promise((resolve) => service.once('exit', resolve));
    service.kill('SIGTERM');
    assert.equal(await ended, 0);
  }
  if (work) rmSync(work, { recursive: true, force: true });
});

const byId = (page, id) => page.locator(`[id="${id}"]`);

test('logon through the form lands on the main page with an HttpOnly session cookie', async () => {
  const page = await context.newPage();
  await page.goto(baseUrl + 'catlist');
  await page.waitForURL(/logon/);
  await byId(page, '101').fill('Admin@Example.org');
  await byId(page, '102').fill('wrong-password');
  await byId(page, '54546').click();
  await page.locator('#invalidTag').waitFor();
  assert.equal(await page.locator('#invalidTag').textContent(),
               'Login failed. Please check you have the right password.');
  await byId(page, '102').fill('secret1');
  await byId(page, '54546').click();
  await page.waitForURL(baseUrl + 'main');
  assert.match(await page.title(), /Main Co/);
  const cookie = (await context.cookies()).find((c) => c.name === 'kestrova_sess');
  assert.ok(cookie);
  assert.equal(cookie.httpOnly, true);
  assert.equal(await page.evaluate(() => document.cookie.includes('kestrova_sess')), false);
  await page.goto(baseUrl + 'catlist');
  assert.match(await page.content(), /Tools/);
  await page.close();
});

test('the user form shows its error at the control, then saves', async () => {
  const page = await context.newPage();
  await page.goto(baseUrl + 'userprop?onok=userlist&oncancel=userlist');
  // A new account starts as a User with the first business ticked; choosing
  // Administrator disables the business boxes, User enables them again.
  assert.equal(await byId(page, '302').isChecked(), true);
  assert.equal(await byId(page, '0').isChecked(), true);
  await byId(page, '301').click();
  assert.equal(await byId(page, '0').isDisabled(), true);
  await byId(page, '302').click();
  assert.equal(await byId(page, '0').isDisabled(), false);
  await byId(page, '101').fill('Bob');
  await byId(page, '102').fill('bob@example.org');
  await byId(page, '103').fill('abc');
  await byId(page, '54546').click();
  await page.locator('#invalidTag').waitFor();
  assert.match(await page.locator('#invalidTag').textContent(), /minimum of 6 characters/);
  await byId(page, '103').fill('abcdef');
  await byId(page, '54546').click();
  await page.waitForURL(baseUrl + 'userlist');
  assert.match(await page.content(), /bob@example\.org/);
  await page.close();
});
