// Headless Chromium against the real background service: the stock rows
// editor (adding and removing rows, totals), the hand-over between the two
// tabs of the item editor, and the money fields of a business that writes
// "1.234,56€".
//
// Usage: node items.test.mjs <fixture> <kestrova> <client files folder>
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
const items = {};

function canConnect(port) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.once('connect', () => { socket.destroy(); resolve(true); });
    socket.once('error', () => resolve(false));
  });
}

before(async () => {
  work = mkdtempSync(path.join(tmpdir(), 'kestrova-items-browser-'));
  const env = { ...process.env, KESTROVA_WEB_RESOURCES: clientFiles };
  let port = 0;
  for (const line of execFileSync(fixtureExe, [path.join(work, 'home')], { encoding: 'utf8' }).split('\n')) {
    const at = line.indexOf('=');
    if (at < 0) continue;
    const name = line.slice(0, at);
    if (name === 'PORT') port = Number(line.slice(at + 1));
    else if (['Tape', 'Part', 'Kit'].includes(name)) items[name] = line.slice(at + 1);
    else env[name] = line.slice(at + 1);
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

const byId = (page, id) => page.locator(`[id="${id}"]`);

test('the money functions read and write the business format', async () => {
  const page = await context.newPage();
  await page.goto(baseUrl + 'itembomprop?id=' + items.Kit);
  const values = await page.evaluate(() => [
    LLocaleFormatCurrencyToText(123456789), LLocaleFormatTextToCurrency('1.234.567,89€'),
    LLocaleFormatTextToCurrency('12,345'), LLocaleFormatTextToCurrency('7'),
    LLocaleFormatCurrencyToText(1234567890123), LLocaleFormatTextToFloat(''), LLocaleFormatFloatToText(3)]);
  assert.deepEqual(values, ['1.234.567,89€', 123456789, 1235, 700, '12345.678.901,23€', 0, '3']);
  await page.close();
});

test('the bill of materials computes its unit cost in the business format', async () => {
  const page = await context.newPage();
  await page.goto(baseUrl + 'itembomprop?id=' + items.Kit);
  assert.equal(await byId(page, '54546').isDisabled(), true);
  await byId(page, '101').check();
  await byId(page, '103').click();
  assert.equal(await byId(page, '54546').isDisabled(), false);
  // The first candidate (by code) is "Part" at 1.234,56€.
  await byId(page, '2001').selectOption({ label: 'Part' });
  assert.equal(await byId(page, 'cost2004').inputValue(), '1.234,56€');
  await byId(page, 'qty2003').fill('2');
  await byId(page, 'qty2003').dispatchEvent('change');
  assert.equal(await byId(page, '105').inputValue(), '2.469,12€');
  await byId(page, '54546').click();
  await page.waitForURL(/itemprop\?id=/);
  page.once('dialog', (dialog) => dialog.dismiss());
  await page.close();
});

test('stock rows are added and removed in the browser, and saved', async () => {
  const page = await context.newPage();
  await page.goto(baseUrl + 'iteminventoryprop?id=' + items.Tape);
  const selects = page.locator('table.hltbl select');
  assert.equal(await selects.count(), 2);
  assert.equal(await byId(page, '302').inputValue(), '5');
  page.on('dialog', (dialog) => dialog.accept());
  await byId(page, '1001').click();
  // Both locations are listed already: the browser says so and adds nothing.
  assert.equal(await selects.count(), 2);
  // Remove the Shop row, then add it back with 7 units.
  await page.locator('table.hltbl tr', { hasText: 'Shop' }).last().locator('img').click();
  assert.equal(await selects.count(), 1);
  assert.equal(await byId(page, '302').inputValue(), '3');
  await byId(page, '1001').click();
  assert.equal(await selects.count(), 2);
  await byId(page, '2010').fill('7,5');
  await byId(page, '2010').dispatchEvent('change');
  assert.equal(await byId(page, '302').inputValue(), '10,5');
  await byId(page, '54546').click();
  await page.waitForURL(baseUrl + 'itemlist');
  const list = await page.content();
  assert.match(list, /7,5/);
  await page.close();
});

test('values typed on one tab travel to the other and are saved there', async () => {
  const page = await context.newPage();
  await page.goto(baseUrl + 'itemlist');
  await page.goto(baseUrl + 'itemprop?id=' + items.Part);
  await byId(page, '102').fill('Typed on the item tab & kept');
  await page.locator('a', { hasText: 'Inventory' }).first().click();
  await page.waitForURL(/iteminventoryprop\?/);
  assert.match(decodeURIComponent(page.url()), /Typed on the item tab & kept/);
  await byId(page, '54546').click();
  await page.waitForURL(baseUrl + 'itemlist');
  await page.goto(baseUrl + 'itemprop?id=' + items.Part);
  assert.equal(await byId(page, '102').inputValue(), 'Typed on the item tab & kept');
  await page.close();
});
