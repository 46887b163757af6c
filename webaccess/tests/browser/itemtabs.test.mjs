// Headless Chromium against the real background service: the two tabs of the
// item editor ("Item" and "Inventory") in a business that writes "$1,234.56".
// A reload or the browser's Back brings up a tab's address without the
// values the other tab carried; saving then must keep the stock as stored.
// Values carried from one tab and saved from the other are checked as on
// their own tab: a refused one shows its message and nothing is written.
// Every check reads the item's record file back.
//
// Usage: node itemtabs.test.mjs <fixture> <kestrova> <client files folder>
// KESTROVA_BROWSER_MODULES names the node_modules folder with playwright-core.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { byId, startService, stopService } from '../../../net/tests/browser/harness.mjs';

const run = {};

before(async () => {
  await startService(run, 'itemtabs', process.argv.slice(2), { logon: true, keep: ['ITEM', 'ITEMFILE'] });
});

after(() => stopService(run));

// The item's record file: name=value pairs joined by "&", percent-encoded.
function storedItem() {
  const fields = {};
  for (const pair of readFileSync(run.values.ITEMFILE, 'utf8').split('&')) {
    const at = pair.indexOf('=');
    fields[decodeURIComponent(pair.slice(0, at))] = decodeURIComponent(pair.slice(at + 1));
  }
  return fields;
}

// What the fixture stored, and what every check below must find again.
function assertStockAsStored() {
  const item = storedItem();
  assert.equal(item.LocationsAndQuantities, '"1/1005.00/5.00/2000.00",');
  assert.equal(Number(item.Quantity), 1005);
  assert.equal(Number(item.WarnQuantity), 5);
  assert.equal(Number(item.IdealQuantity), 2000);
  assert.equal(item.Supplier, 'Acme');
}

function assertCostAsStored() {
  const item = storedItem();
  assert.equal(item.Value, '1234');
  assert.equal(item.CostDigits, '2');
}

// The item editor as a person opens it: the items list, then the item.
async function openItem() {
  const page = await run.context.newPage();
  page.on('dialog', (dialog) => dialog.accept());
  await page.goto(run.baseUrl + 'itemlist');
  await page.goto(run.baseUrl + 'itemprop?id=' + run.values.ITEM);
  // The page asks for the category's sub-categories as it loads.
  await page.waitForLoadState('networkidle');
  return page;
}

// The tab links "Item" and "Inventory" (not the top link "Items List").
async function openTab(page, label, address) {
  await page.getByRole('link', { name: label, exact: true }).click();
  await page.waitForURL(address);
  await page.waitForLoadState('networkidle');
}

// Types into a box as a person does, key by key, after emptying it.
async function typeInto(page, id, text) {
  await byId(page, id).fill('');
  await byId(page, id).pressSequentially(text);
}

async function saveAndWaitForTheList(page) {
  await byId(page, '54546').click();
  await page.waitForURL(run.baseUrl + 'itemlist');
}

test('reloading the Inventory tab shows the stored rows, and Save keeps the stock', async () => {
  const page = await openItem();
  await openTab(page, 'Inventory', /iteminventoryprop\?/);
  await page.reload();
  assert.equal(await byId(page, '2002').inputValue(), '1005');
  assert.equal(await byId(page, '302').inputValue(), '1005');
  await saveAndWaitForTheList(page);
  assertStockAsStored();
  await page.close();
});

test('Back to the Item tab, the Inventory tab again, then Save keeps the stock', async () => {
  const page = await openItem();
  await openTab(page, 'Inventory', /iteminventoryprop\?/);
  await page.goBack();
  await page.waitForURL(/itemprop\?id=/);
  await openTab(page, 'Inventory', /iteminventoryprop\?/);
  assert.equal(await byId(page, '2002').inputValue(), '1005');
  await saveAndWaitForTheList(page);
  assertStockAsStored();
  await page.close();
});

test('a reload of the Item tab shows the stored values, not empty ones', async () => {
  const page = await openItem();
  await page.reload();
  assert.equal(await byId(page, '101').inputValue(), 'Tape');
  assert.equal(await byId(page, '103').inputValue(), '$12.34');
  await page.close();
});

// A value typed on one tab and saved from the other is refused with the
// message of its own tab's Save, shown on the tab that saved, and nothing is
// stored: stock typed on the Inventory tab and saved from the Item tab, a
// cost typed on the Item tab and saved from the Inventory tab.
const kRefusedQuantities = [
  ['100000000000000000000', 'The quantity is not valid.'],
  ['1e20', 'The quantity is not valid.'],
  ['12,5', 'The quantity is not valid.'],
  ['abc', 'The quantity is not valid.'],
  ['-5', 'Quantity must be positive.'],
];
const kRefusedCosts = [
  ['12,50', 'Enter a proper currency cost.'],
  ['abc', 'Enter a proper currency cost.'],
  ['1O.00', 'Enter a proper currency cost.'],
  ['-5.00', 'The item value must be positive and less than 100,000,000,000.'],
  ['100000000000000000', 'The item value must be positive and less than 100,000,000,000.'],
];
const kInventoryTab = ['Inventory', /iteminventoryprop\?/];
const kItemTab = ['Item', /\/itemprop\?/];
const kCarriedValues = [
  // typedOn: the tab to open first (null: the Item tab the editor opens on).
  { value: 'stock', typedOn: kInventoryTab, box: '2002', savedOn: kItemTab, messageTag: 'errorTag',
    refused: kRefusedQuantities, asStored: [assertStockAsStored] },
  { value: 'cost', typedOn: null, box: '103', savedOn: kInventoryTab, messageTag: 'invalidTag',
    refused: kRefusedCosts, asStored: [assertCostAsStored, assertStockAsStored] },
];

for (const carried of kCarriedValues) {
  for (const [typed, message] of carried.refused) {
    test(`a ${carried.value} of "${typed}" carried to the ${carried.savedOn[0]} tab is refused there: ${message}`,
         async () => {
      const page = await openItem();
      if (carried.typedOn) await openTab(page, ...carried.typedOn);
      await typeInto(page, carried.box, typed);
      await openTab(page, ...carried.savedOn);
      await byId(page, '54546').click();
      await page.waitForFunction(([tag, m]) => (document.getElementById(tag)?.textContent ?? '') === m,
                                 [carried.messageTag, message]);
      for (const assertAsStored of carried.asStored) assertAsStored();
      await page.close();
    });
  }
}

// A stock typed on the Inventory tab, carried to the Item tab and back, is
// shown again as the Save reads it: rounded as typed to the two decimals the
// rows keep (1.005 is 1.01, though the double nearest it lies below), and as
// typed when it rounds to nothing, which the Save then refuses rather than
// storing the 0 a rounded box would hold.
for (const [typed, shown] of [['1.005', '1.01'], ['2.675', '2.68'], ['0.001', '0.001']]) {
  test(`a stock of "${typed}" carried to the Item tab and back shows as ${shown}`, async () => {
    const page = await openItem();
    await openTab(page, ...kInventoryTab);
    await typeInto(page, '2002', typed);
    await openTab(page, ...kItemTab);
    await openTab(page, ...kInventoryTab);
    assert.equal(await byId(page, '2002').inputValue(), shown);
    if (shown === typed) {
      await byId(page, '54546').click();
      await page.waitForFunction((m) => (document.getElementById('invalidTag')?.textContent ?? '') === m,
                                 `The entered value "${typed}" is too small.`);
      assertStockAsStored();
    }
    await page.close();
  });
}

test('a sub-category with a quotation mark or a comma is refused at its box, as the category dialog refuses it',
     async () => {
  for (const typed of ['Red "Heavy"', 'Red, Heavy']) {
    const page = await openItem();
    await typeInto(page, '203', typed);
    await byId(page, '54546').click();
    await page.waitForFunction(
        () => (document.getElementById('invalidTag')?.textContent ?? '') ===
            'A sub-category name cannot contain a comma or a quotation mark.');
    // The message stands in the row above the sub-category box.
    assert.equal(await page.evaluate(() => {
      let row = document.getElementById('invalidTag');
      while (row.tagName != 'TR') row = row.parentNode;
      return row.nextElementSibling.contains(document.getElementById('203'));
    }), true);
    assert.equal(storedItem().SubCategory, undefined);
    await page.close();
  }
});
