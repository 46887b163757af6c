// Headless Chromium against the real background service: the item editor
// saves its stock rows only over the stock they were read from, and its
// refusal keeps what the person typed. When another session sold some of the
// item meanwhile, Save answers "...Nothing was saved; the current stock rows
// are shown now.", writes nothing, and the Inventory tab then shows the stock
// as stored while still holding every other value typed on either tab; the
// next Save stores those values over that stock. One person saving again
// (Back, or a second browser tab) is not told that someone else changed the
// stock. Run in a business that writes "$1,234.56" and in one that writes
// "1.234,56€"; every check reads the item's record file back.
//
// Usage: node itemstock.test.mjs <fixture> <kestrova> <client files folder>
// KESTROVA_BROWSER_MODULES names the node_modules folder with playwright-core.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { byId, logOn, openOtherSession, startService, stopService } from '../../../net/tests/browser/harness.mjs';

const run = {};

before(async () => {
  await startService(run, 'itemstock', process.argv.slice(2),
                     { keep: ['DOLLAR_ITEMS', 'DOLLAR_ITEMFOLDER', 'EURO_ITEMS', 'EURO_ITEMFOLDER'] });
});

after(() => stopService(run));

const kStockChanged = 'The stock of this item was changed by someone else after this page was shown. Nothing was ' +
    'saved; the current stock rows are shown now.';

// Every item of the fixture starts with this stock; a sale elsewhere takes 3
// from Main Warehouse. Rows as the Inventory tab shows them (quantity, ideal,
// warning) and as the record stores them (in any order).
const kBusinesses = [
  {
    name: 'a business writing $1,234.56', tag: 'DOLLAR', email: 'admin@example.org',
    typedCost: '$13.50',
    // Which tabs are edited in the walks of the refusal table.
    editedTabs: [['Item'], ['Inventory'], ['Item', 'Inventory']],
    stored: { rows: ['"1/40.00/5.00/60.00"', '"2/8.00/2.00/10.00"'], quantity: 48 },
    storedAfterSale: { rows: ['"1/37.00/5.00/60.00"', '"2/8.00/2.00/10.00"'], quantity: 45 },
    shownAfterSale: { 'Main Warehouse': ['37', '60', '5'], 'Back Room': ['8', '10', '2'] },
    totalsAfterSale: ['45', '70', '7'],
    shownCost: '$12.34',
  },
  {
    name: 'a business writing 1.234,56€', tag: 'EURO', email: 'komma@example.org',
    typedCost: '13,50€',
    editedTabs: [['Item', 'Inventory']],
    stored: { rows: ['"1/40.50/5.00/60.00"', '"2/8.00/2.00/10.00"'], quantity: 48.5 },
    storedAfterSale: { rows: ['"1/37.50/5.00/60.00"', '"2/8.00/2.00/10.00"'], quantity: 45.5 },
    shownAfterSale: { 'Main Warehouse': ['37,50', '60', '5'], 'Back Room': ['8', '10', '2'] },
    totalsAfterSale: ['45,5', '70', '7'],
    shownCost: '12,34€',
  },
];

// What the person types on each tab, and what the record holds for it
// afterwards (or keeps when the tab was not edited).
const kItemTabTyped = { description: 'Glue, extra strong', note: 'Keep dry' };
const kInventoryTabTyped = { supplier: 'Bolt Co' };

// The item's record file: name=value pairs joined by "&", percent-encoded.
function storedItem(business, key) {
  const file = path.join(run.values[`${business.tag}_ITEMFOLDER`], `${key}.dat`);
  const fields = {};
  for (const pair of readFileSync(file, 'utf8').split('&')) {
    const at = pair.indexOf('=');
    fields[decodeURIComponent(pair.slice(0, at))] = decodeURIComponent(pair.slice(at + 1));
  }
  return fields;
}

function storedBytes(business, key) {
  return readFileSync(path.join(run.values[`${business.tag}_ITEMFOLDER`], `${key}.dat`));
}

// The stock rows of the record, in location order (the order they are written in is no part of the stock).
function stockOf(item) {
  return { rows: item.LocationsAndQuantities.split(',').filter((r) => r !== '').sort(),
           quantity: Number(item.Quantity) };
}

// Each check takes an item of its own, so every one starts from the same stock.
const used = {};
function freshItem(business) {
  used[business.tag] = (used[business.tag] ?? 0) + 1;
  return run.values[`${business.tag}_ITEMS`].split(',')[used[business.tag] - 1];
}

// The item editor as a person opens it: the items list, then the item. The
// page's alerts are answered and kept.
async function openItem(key) {
  const page = await run.context.newPage();
  page.alerts = [];
  page.on('dialog', (dialog) => { page.alerts.push(dialog.message()); dialog.accept(); });
  await page.goto(run.baseUrl + 'itemlist');
  await page.goto(run.baseUrl + 'itemprop?id=' + key);
  await page.waitForLoadState('networkidle');
  return page;
}

// The tab links "Item" and "Inventory" (not the top link "Items List").
async function openTab(page, label) {
  const loaded = page.waitForEvent('load');
  await page.getByRole('link', { name: label, exact: true }).click();
  await loaded;
  await page.waitForLoadState('networkidle');
}

async function typeInto(page, id, text) {
  await byId(page, id).fill('');
  await byId(page, id).pressSequentially(text);
}

async function editItemTab(page, business) {
  await typeInto(page, '102', kItemTabTyped.description);
  await typeInto(page, '111', kItemTabTyped.note);
  await typeInto(page, '103', business.typedCost);
}

async function editInventoryTab(page) {
  await byId(page, '109').selectOption({ label: kInventoryTabTyped.supplier });
  await byId(page, '204').check();
}

// Save, and the page the answer leads to (the list, or a tab again).
async function save(page) {
  const loaded = page.waitForEvent('load');
  await byId(page, '54546').click();
  await loaded;
  await page.waitForLoadState('networkidle');
  return page.url();
}

// The stock rows the Inventory tab shows, by location: quantity, ideal, warning.
function shownRows(page) {
  return page.evaluate(() => {
    const rows = {};
    for (const sel of document.getElementsByClassName('hltbl')[0].getElementsByTagName('select')) {
      const base = parseInt(sel.id, 10) - 1;
      rows[sel.options[sel.selectedIndex].text] =
          [base + 2, base + 4, base + 3].map((id) => document.getElementById(String(id)).value);
    }
    return rows;
  });
}

// What the record must hold once the person's values are saved over stock.
function assertSaved(business, key, edited, stock) {
  const item = storedItem(business, key);
  const bItem = edited.includes('Item');
  const bInventory = edited.includes('Inventory');
  assert.equal(item.Description, bItem ? kItemTabTyped.description : 'Glue');
  assert.equal(item.Notes, bItem ? kItemTabTyped.note : undefined);
  assert.equal(item.Value, bItem ? '1350' : '1234');
  assert.equal(item.CostDigits, '2');
  assert.equal(item.Supplier, bInventory ? kInventoryTabTyped.supplier : 'Acme');
  assert.equal(item.CheckWaringEmail, bInventory ? '1' : '0');
  assert.deepEqual(stockOf(item), stock);
}

for (const business of kBusinesses) {
  describe(business.name, () => {
    let other;
    before(async () => {
      await logOn(run, business.email, 'secret1');
      other = await openOtherSession(run, business.email, 'secret1');
    });

    // Another person sells 3 of the item at Main Warehouse from the sell page.
    async function sellElsewhere(key) {
      const page = await other.newPage();
      await page.goto(run.baseUrl + 'itempurchasesell?id=' + key + '&loc=Main%20Warehouse');
      await byId(page, '101').fill('3');
      await byId(page, '103').fill('Walk-in');
      await byId(page, '54546').click();
      await page.waitForURL(run.baseUrl + 'itemlist');
      await page.close();
    }

    // (tabs edited, tab saved on, stock sold elsewhere before Save)
    const kWalks = [];
    for (const edited of business.editedTabs) {
      for (const savedOn of ['Item', 'Inventory']) {
        for (const bSold of [false, true]) kWalks.push({ edited, savedOn, bSold });
      }
    }
    for (const { edited, savedOn, bSold } of kWalks) {
      test(`${edited.join(' and ')} tab edited, saved on the ${savedOn} tab, ` +
           `${bSold ? 'after a sale elsewhere: refused, then saved over the current stock' : 'nothing sold: saved'}`,
           async () => {
        const key = freshItem(business);
        const page = await openItem(key);
        // Both tabs are visited, so the stock rows travel with the values.
        if (savedOn === 'Inventory') {
          if (edited.includes('Item')) await editItemTab(page, business);
          await openTab(page, 'Inventory');
          if (edited.includes('Inventory')) await editInventoryTab(page);
        } else {
          await openTab(page, 'Inventory');
          if (edited.includes('Inventory')) await editInventoryTab(page);
          await openTab(page, 'Item');
          if (edited.includes('Item')) await editItemTab(page, business);
        }
        if (!bSold) {
          assert.equal(await save(page), run.baseUrl + 'itemlist');
          assert.deepEqual(page.alerts, []);
          assertSaved(business, key, edited, business.stored);
          await page.close();
          return;
        }

        await sellElsewhere(key);
        const afterSale = storedBytes(business, key);
        assert.match(await save(page), /\/iteminventoryprop\?id=/);
        assert.deepEqual(page.alerts, [kStockChanged]);
        assert.deepEqual(storedBytes(business, key), afterSale);
        // The stock as it is now, beside every other value typed on either tab.
        assert.deepEqual(await shownRows(page), business.shownAfterSale);
        assert.deepEqual(await Promise.all(['302', '303', '304'].map((id) => byId(page, id).inputValue())),
                         business.totalsAfterSale);
        const bInventory = edited.includes('Inventory');
        assert.equal(await byId(page, '109').evaluate((s) => s.options[s.selectedIndex].text),
                     bInventory ? kInventoryTabTyped.supplier : 'Acme');
        assert.equal(await byId(page, '204').isChecked(), bInventory);
        await openTab(page, 'Item');
        const bItem = edited.includes('Item');
        assert.equal(await byId(page, '102').inputValue(), bItem ? kItemTabTyped.description : 'Glue');
        assert.equal(await byId(page, '111').inputValue(), bItem ? kItemTabTyped.note : '');
        assert.equal(await byId(page, '103').inputValue(), bItem ? business.typedCost : business.shownCost);
        if (savedOn === 'Inventory') {
          await openTab(page, 'Inventory');
          assert.deepEqual(await shownRows(page), business.shownAfterSale);
        }
        assert.equal(await save(page), run.baseUrl + 'itemlist');
        assert.deepEqual(page.alerts, [kStockChanged]);
        assertSaved(business, key, edited, business.storedAfterSale);
        await page.close();
      });
    }

    // One person saving the stock rows twice: Save, then Back to the page
    // saved from and Save again; the stock is the same, only the order its
    // rows are written in may differ.
    const kSavedTwice = [
      { name: 'the Inventory tab', walk: ['Inventory'] },
      { name: 'the Inventory tab carrying rows back from the Item tab', walk: ['Inventory', 'Item', 'Inventory'] },
      { name: 'the Item tab carrying rows from the Inventory tab', walk: ['Inventory', 'Item'] },
    ];
    for (const { name, walk } of kSavedTwice) {
      test(`saving ${name}, then Back and Save again is not refused`, async () => {
        const key = freshItem(business);
        const page = await openItem(key);
        for (const tab of walk) await openTab(page, tab);
        const address = page.url();
        assert.equal(await save(page), run.baseUrl + 'itemlist');
        assertSaved(business, key, [], business.stored);
        await page.goBack();
        await page.waitForLoadState('networkidle');
        assert.equal(page.url(), address);
        assert.equal(await save(page), run.baseUrl + 'itemlist');
        assert.deepEqual(page.alerts, []);
        assertSaved(business, key, [], business.stored);
        await page.close();
      });
    }

    test('saving the Inventory tab in a second browser tab, then Save in the first is not refused', async () => {
      const key = freshItem(business);
      const first = await openItem(key);
      await openTab(first, 'Inventory');
      const second = await openItem(key);
      await openTab(second, 'Inventory');
      assert.equal(await save(second), run.baseUrl + 'itemlist');
      await editInventoryTab(first);
      assert.equal(await save(first), run.baseUrl + 'itemlist');
      assert.deepEqual([...first.alerts, ...second.alerts], []);
      assertSaved(business, key, ['Inventory'], business.stored);
      await first.close();
      await second.close();
    });
  });
}
