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
import { startService, stopService } from '../../../net/tests/browser/harness.mjs';

const run = {};
let context;
let baseUrl;

before(async () => {
  await startService(run, 'history', process.argv.slice(2), { logon: true });
  ({ context, baseUrl } = run);
});

after(() => stopService(run));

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
