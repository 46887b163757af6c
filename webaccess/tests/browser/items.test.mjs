// Headless Chromium against the real background service: the stock rows
// editor (adding and removing rows, totals), the hand-over between the two
// tabs of the item editor, the money fields of a business that writes
// "1.234,56€", and the editable drop-downs of the item pages drawn as one box
// of their column (pictures in the build tree's screens/ folder).
//
// Usage: node items.test.mjs <fixture> <kestrova> <client files folder>
// KESTROVA_BROWSER_MODULES names the node_modules folder with playwright-core.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { byId, startService, stopService } from '../../../net/tests/browser/harness.mjs';
import { assertEditableDropDownsFit } from './editabledropdowns.mjs';

const run = {};
let context;
let baseUrl;
const items = {};

before(async () => {
  await startService(run, 'items', process.argv.slice(2), { logon: true, keep: ['Tape', 'Part', 'Kit'] });
  ({ context, baseUrl } = run);
  Object.assign(items, run.values);
});

after(() => stopService(run));

test('the money functions read and write the business format', async () => {
  const page = await context.newPage();
  await page.goto(baseUrl + 'itembomprop?id=' + items.Kit);
  const values = await page.evaluate(() => [
    LLocaleFormatCurrencyToText(123456789), LLocaleFormatTextToCurrency('1.234.567,89€'),
    LLocaleFormatTextToCurrency('12,345'), LLocaleFormatTextToCurrency('7'),
    LLocaleFormatCurrencyToText(1234567890123), LLocaleFormatTextToFloat(''), LLocaleFormatFloatToText(3)]);
  // Amounts are grouped by threes all the way, as the service writes (and reads) them.
  assert.deepEqual(values, ['1.234.567,89€', 123456789, 1235, 700, '12.345.678.901,23€', 0, '3']);
  await page.close();
});

test('typed amounts and quantities are read as the service reads them, or not at all', async () => {
  const page = await context.newPage();
  await page.goto(baseUrl + 'itembomprop?id=' + items.Kit);
  // Typed, what LLocaleReadEnteredAmount makes of it (null: no amount of this business).
  const amounts = [
    ['1.234,56€', { amount: 123456, digits: 2 }],
    ['12,345', { amount: 12345, digits: 3 }],
    ['-5', { amount: -500, digits: 2 }],
    ['99.999.999.999,99', { amount: 9999999999999, digits: 2 }],
    ['100.000.000.000,00', null],
    ['12.50', null],
    ['abc', null],
    ['1O,00', null],
    ['1e20', null],
  ];
  for (const [typed, read] of amounts) {
    assert.deepEqual(await page.evaluate((t) => LLocaleReadEnteredAmount(t), typed), read, typed);
  }
  // "12.5" is no grouping by threes, so it is the plain number the service
  // takes in every business.
  const quantities = [['1.000', 1000], ['7,5', 7.5], ['-2', -2], ['1e20', null], ['12.5', 12.5], [' 2.5 ', 2.5],
    ['-.5', -0.5], ['1.2.3', null], ['.', null], ['', 0]];
  for (const [typed, read] of quantities) {
    assert.equal(await page.evaluate((t) => LLocaleReadEnteredQuantity(t), typed), read, typed);
  }
  await page.close();
});

// One part "Part" (cost 1.234,56€) with the quantity and cost put in its
// boxes as a paste does (no key pressed): the cost box afterwards and the
// calculated unit cost, empty while a box holds no number the service takes.
const kBillRows = [
  ['2', null, '1.234,56€', '2.469,12€'],
  ['2.5', null, '1.234,56€', '3.086,40€'],
  ['2,5', null, '1.234,56€', '3.086,40€'],
  ['2', '2,5', '2,50€', '5,00€'],
  ['2', '2.5', '2.5', ''],
  ['abc', null, '1.234,56€', ''],
];
for (const [quantity, cost, shownCost, unitCost] of kBillRows) {
  test(`a bill part of ${quantity} x ${cost ?? 'its cost'} costs "${unitCost}" in the business format`, async () => {
    const page = await context.newPage();
    await page.goto(baseUrl + 'itembomprop?id=' + items.Kit);
    assert.equal(await byId(page, '54546').isDisabled(), true);
    await byId(page, '101').check();
    await byId(page, '103').click();
    assert.equal(await byId(page, '54546').isDisabled(), false);
    // The first candidate (by code) is "Part" at 1.234,56€.
    await byId(page, '2001').selectOption({ label: 'Part' });
    assert.equal(await byId(page, 'cost2004').inputValue(), '1.234,56€');
    await byId(page, 'qty2003').fill(quantity);
    await byId(page, 'qty2003').dispatchEvent('change');
    if (cost !== null) {
      await byId(page, 'cost2004').fill(cost);
      await byId(page, 'cost2004').dispatchEvent('change');
    }
    assert.equal(await byId(page, 'qty2003').inputValue(), quantity);
    assert.equal(await byId(page, 'cost2004').inputValue(), shownCost);
    assert.equal(await byId(page, '105').inputValue(), unitCost);
    await page.close();
  });
}

test('Generate hands the calculated unit cost to the item form', async () => {
  const page = await context.newPage();
  await page.goto(baseUrl + 'itembomprop?id=' + items.Kit);
  await byId(page, '101').check();
  await byId(page, '103').click();
  await byId(page, '2001').selectOption({ label: 'Part' });
  await byId(page, 'qty2003').fill('2.5');
  await byId(page, 'qty2003').dispatchEvent('change');
  const offered = new Promise((resolve) => page.once('dialog', (dialog) => {
    resolve(dialog.message());
    dialog.dismiss();
  }));
  await byId(page, '54546').click();
  await page.waitForURL(/itemprop\?id=/);
  assert.match(await offered, /3\.086,40€/);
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
  // The total counts each box as the service reads it, and none while a box
  // holds no number.
  for (const [typed, total] of [['2.5', '5,5'], ['abc', ''], ['7,5', '10,5']]) {
    await byId(page, '2010').fill(typed);
    await byId(page, '2010').dispatchEvent('change');
    assert.equal(await byId(page, '302').inputValue(), total, typed);
  }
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

test('"Add New Item" on the item list opens the item form, and the form saves the new item', async () => {
  const page = await context.newPage();
  await page.goto(baseUrl + 'itemlist');
  await page.locator('button', { hasText: 'Add New Item' }).click();
  await page.waitForURL(/itemprop\?onok=itemlist/);
  // The form itself, not a script text.
  assert.doesNotMatch(await page.content(), /This page has expired/);
  await byId(page, '101').fill('Clamp');
  await byId(page, '102').fill('Bench clamp');
  await byId(page, '202').fill('Tools');
  await byId(page, '54546').click();
  await page.waitForURL(baseUrl + 'itemlist');
  const list = await page.content();
  assert.match(list, /Clamp/);
  assert.match(list, /Bench clamp/);
  await page.close();
});

test('every editable drop-down of the item pages is one box of its column with its arrow at the right end',
     async () => {
  const screens = process.env.KESTROVA_SCREENS ?? path.join(run.work, 'screens');
  mkdirSync(screens, { recursive: true });
  // Page, how many editable drop-downs it shows, picture name.
  const pages = [
    ['itempurchasesell?id=' + items.Tape, 1, 'sell'],
    ['itempurchasesell?purchase=true&id=' + items.Tape, 1, 'purchase'],
    ['itemprop?id=' + items.Tape, 3, 'item'],
    ['itemprop?onok=itemlist&oncancel=itemlist', 3, 'new-item'],
    ['itemtransfer?id=' + items.Tape, 1, 'transfer'],
  ];
  for (const [address, count, name] of pages) {
    const page = await context.newPage();
    await page.setViewportSize({ width: 1280, height: 860 });
    await page.goto(baseUrl + address);
    await page.screenshot({ path: path.join(screens, `web_editable_drop_downs_${name}.png`), fullPage: true });
    await assertEditableDropDownsFit(page, count);
    await page.close();
  }
});
