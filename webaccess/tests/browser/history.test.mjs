// Headless Chromium against the real background service: the receive history
// list sorts by number in its number columns and by text in the others, and
// its search refuses an end before the start; the category form adds and
// deletes sub-category rows in the browser and saves what is left; the
// transfer request takes the requester picked from the list.
//
// Usage: node history.test.mjs <fixture> <kestrova> <client files folder>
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
  work = mkdtempSync(path.join(tmpdir(), 'kestrova-history-browser-'));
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
  const page = await context.newPage();
  await page.goto(baseUrl + 'logon');
  await page.locator('[id="101"]').fill('admin@example.org');
  await page.locator('[id="102"]').fill('secret1');
  await page.locator('[id="54546"]').click();
  await page.waitForURL(baseUrl + 'main');
  await page.close();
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

async function column(page, index) {
  return page.evaluate((c) => Array.from(document.querySelectorAll('table.hltbl tbody tr'))
      .map((row) => row.cells[c].textContent.trim()), index);
}

const header = (page, title) => page.locator('th[data-sort="true"]', { hasText: title });

test('the receive list sorts numbers as numbers and texts as texts', async () => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(baseUrl + 'itemreceivelist?start=2026-03-01&end=2026-03-02&itemcode=All&location=All&supplier=All');
  // The server's order: by date, oldest first.
  assert.deepEqual(await column(page, 3), ['2026-03-01', '2026-03-02', '2026-03-02']);
  await header(page, 'Quantity').click();
  const ascending = await column(page, 0);
  assert.deepEqual(ascending.map(Number.parseFloat), [9, 10, 100]);
  await header(page, 'Quantity').click();
  assert.deepEqual((await column(page, 0)).map(Number.parseFloat), [100, 10, 9]);
  await header(page, 'Cost').click();
  // 9.00, 10.00, 100.00: as texts they would be 10.00, 100.00, 9.00.
  assert.deepEqual(await column(page, 4), ['apple', 'banana', 'Cherry']);
  await header(page, 'Location').click();
  assert.deepEqual(await column(page, 4), ['apple', 'banana', 'Cherry']);
  await header(page, 'Location').click();
  assert.deepEqual(await column(page, 4), ['Cherry', 'banana', 'apple']);
  // The item links back to the item form.
  assert.match(await page.locator('table.hltbl tbody tr a').first().getAttribute('href'), /^itemprop\?id=/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the search refuses an end before the start and keeps the range it ran', async () => {
  const page = await context.newPage();
  await page.goto(baseUrl + 'itemreceivelist?start=2026-03-01&end=2026-03-01');
  assert.deepEqual(await column(page, 3), ['2026-03-01']);
  await page.locator('[id="102"]').fill('2026-03-05');
  let alerted = '';
  page.once('dialog', (dialog) => { alerted = dialog.message(); return dialog.dismiss(); });
  // The click returns once the alert has been answered.
  await page.locator('[id="108"]').click();
  assert.equal(alerted, 'End date must follow start date.');
  assert.match(page.url(), /end=2026-03-01$/);
  await page.locator('[id="102"]').fill('2026-03-02');
  await page.locator('[id="103"]').fill('2026-03-02');
  await Promise.all([page.waitForURL(/start=2026-03-02/), page.locator('[id="108"]').click()]);
  assert.deepEqual(await column(page, 3), ['2026-03-02', '2026-03-02']);
  // The range stays in force for the next visit without parameters.
  await page.goto(baseUrl + 'itemreceivelist');
  assert.equal(await page.locator('[id="102"]').inputValue(), '2026-03-02');
  await page.close();
});

test('the category form adds and deletes sub-category rows and saves the rest', async () => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('dialog', (dialog) => dialog.accept());
  await page.goto(baseUrl + 'catprop?onok=catlist&oncancel=catlist');
  const tableText = () => page.locator('table.hltbl').innerText();
  assert.match(await tableText(), /There are no items in this list/);
  await page.locator('[id="101"]').fill('Fasteners');
  for (let i = 0; i < 3; ++i) await page.locator('[id="1001"]').click();
  assert.doesNotMatch(await tableText(), /There are no items in this list/);
  await page.locator('[id="2001"]').fill('Bolts');
  await page.locator('[id="2002"]').fill('Nuts');
  await page.locator('[id="2003"]').fill('Washers');
  await page.locator('[id="2002"]').locator('xpath=../..').locator('img').click();
  assert.equal(await page.locator('[id="2002"]').isVisible(), false);
  await page.locator('[id="54546"]').click();
  await page.waitForURL(baseUrl + 'catlist');
  const list = await page.content();
  assert.match(list, /Fasteners/);
  assert.match(list, /Bolts,Washers/);
  assert.deepEqual(errors, []);
  await page.close();
});

test('the transfer request takes the requester picked from the list', async () => {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(baseUrl + 'itemreceivelist?start=2026-03-01&end=2026-03-01');
  const link = await page.locator('table.hltbl tbody tr a').first().getAttribute('href');
  const key = /id=([^&]*)/.exec(link)[1];
  await page.goto(baseUrl + 'itemtransfer?id=' + key + '&onok=main');
  await page.locator('[id="109"]').selectOption({ label: 'Store' });
  await page.locator('[id="110"]').selectOption({ label: 'Store' });
  await page.locator('[id="101"]').fill('1');
  await page.locator('[id="115"]').selectOption({ label: 'Ann' });
  assert.equal(await page.locator('[id="114"]').inputValue(), 'Ann');
  await page.locator('[id="54546"]').click();
  await page.locator('#invalidTag').waitFor();
  assert.equal(await page.locator('#invalidTag').textContent(), 'Cannot transfer items to the same location.');
  await page.locator('[id="110"]').selectOption({ label: 'Back' });
  await page.locator('[id="54546"]').click();
  await page.waitForURL(baseUrl + 'main');
  assert.deepEqual(errors, []);
  await page.close();
});
