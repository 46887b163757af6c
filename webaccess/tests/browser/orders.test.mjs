// Headless Chromium against the real background service: the order form's
// rows, the item look-up and the live subtotal, tax and total lines in a
// business writing "1.234,56€" and in one writing "$1,234.56", and the send
// and receive of a transfer; the low-stock page's choices filtering its rows
// in the page, and the order recorded from the rows the page built; the
// order form's editable supplier drop-down drawn as one box of its column;
// numbers typed in the order form rewritten only when they read as the
// service reads them, and Record's refusal of the others shown at their box
// (the stored orders read back from their files); the live totals leaving
// out, and showing as not read, the lines Record refuses; an order no amount
// can total refused by all four buttons with nothing written; codes and
// descriptions holding & < > ' ; picked from a row's drop-down as they are;
// the order form's labels beside their fields at 1366 x 768 whatever its
// lines hold; a quantity such as "0.500", "1.000" or "0.500,5" read by the
// live totals and Record as by every other road.
//
// Usage: node orders.test.mjs <fixture> <kestrova> <client files folder>
// KESTROVA_BROWSER_MODULES names the node_modules folder with playwright-core.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { byId, startService, stopService } from '../../../net/tests/browser/harness.mjs';
import { assertEditableDropDownsFit } from './editabledropdowns.mjs';

// What each business writes: the cost of a Tape, two of them, the tax on
// two, the total with the tax (of one Tape, of two), and the totals once a
// Part (2.00) is added.
const kFormats = [
  { name: 'euro', tape: '1.234,56€', twoTapes: '2.469,12€', tax: 'GST:246,91€', subtotal: 'Subtotal:2.469,12€',
    total: 'Total:2.716,03€', oneTape: 'Total:1.358,02€', withPart: 'Total:2.718,23€', fifteenTapes: '18.518,40€',
    part: '2,20€', bolt: '3,25€', washer: '1,50€', largest: '99.999.999.999,99' },
  { name: 'dollar', tape: '$1,234.56', twoTapes: '$2,469.12', tax: 'GST:$246.91', subtotal: 'Subtotal:$2,469.12',
    total: 'Total:$2,716.03', oneTape: 'Total:$1,358.02', withPart: 'Total:$2,718.23', fifteenTapes: '$18,518.40',
    part: '$2.20', bolt: '$3.25', washer: '$1.50', largest: '99,999,999,999.99' },
];

// The items whose codes and descriptions hold & < > ' and ";".
const kMarkedItems = [
  { code: "M&S <Bolt> O'Neil", description: "Bolts & <nuts> 'n' such", measure: 'box', cost: 'bolt', stored: '325' },
  { code: 'Nut;Washer', description: 'Set; 10 & more', measure: 'bag', cost: 'washer', stored: '150' },
];

// The key of the item with that code, read from the item files.
function itemKey(folder, code) {
  for (const name of recordFiles(folder)) {
    if (readRecord(path.join(folder, name)).Name === code) return name.replace(/\.dat$/, '');
  }
  return undefined;
}

// Picks a choice of an editable drop-down with the mouse, as a person does:
// the arrow beside the box opens the list, a press on the choice takes it.
async function pickChoice(page, id, text) {
  await page.locator(`[id="${id}"] + img.comboboxarrow`).click();
  const choices = page.locator(`[id="${id}"] ~ div.comboboxlist div.comboboxitem`);
  const texts = await choices.allTextContents();
  assert.ok(texts.includes(text), `the choices of ${id} hold ${text}: ${JSON.stringify(texts)}`);
  await choices.nth(texts.indexOf(text)).dispatchEvent('mousedown');
}

// A new order of two Tapes with a second row of a Part whose box id is typed
// into; returns the page once the totals of the two Tapes were shown.
async function orderWithSecondRow(run, format) {
  const page = await newOrderWithTape(run);
  await byId(page, '2001').fill('2');
  await byId(page, '2001').dispatchEvent('change');
  await page.waitForFunction((t) => document.getElementById('text4').textContent.trim() === t, format.total);
  await byId(page, '200').click();
  await byId(page, '2007').fill('Part');
  await byId(page, '2007').dispatchEvent('change');
  await page.waitForFunction((t) => document.getElementById('text4').textContent.trim() === t, format.withPart);
  return page;
}

// The second row's line total box (a refusal shown puts a row of its own
// into the table, so the row is found by its quantity box).
function secondLineTotal(page) {
  return page.locator('tr:has(> td > [id="2006"])').locator('input').nth(4);
}

// The refusal shown at a box, once there is one.
async function refusalShown(page) {
  await page.waitForFunction(() => (document.getElementById('invalidTag')?.textContent ?? '') !== '');
  return page.evaluate(() => document.getElementById('invalidTag').textContent);
}

async function textOf(page, id) {
  return (await byId(page, id).textContent()).trim();
}

// A record file: name=value pairs joined by "&", percent-encoded.
function readRecord(file) {
  const fields = {};
  for (const pair of readFileSync(file, 'utf8').split('&')) {
    const at = pair.indexOf('=');
    fields[decodeURIComponent(pair.slice(0, at))] = decodeURIComponent(pair.slice(at + 1));
  }
  return fields;
}

function recordFiles(folder) {
  try {
    return readdirSync(folder).filter((name) => name.endsWith('.dat')).sort();
  } catch {
    return [];
  }
}

// Opens the order form at that address and waits until a person sees it
// whole: loaded (its scripts have built the drop-downs) and every picture,
// the drop-downs' arrows among them, drawn. The form asks for nothing more
// once loaded, so waiting for the network to fall quiet instead judged only
// the browser's own count of open requests.
async function openForm(page, address) {
  await page.goto(address);
  await page.waitForFunction(() => document.readyState === 'complete' &&
    [...document.images].every((image) => image.complete && image.naturalWidth > 0));
}

// A new order with one Tape row from Acme, as a person fills it in.
async function newOrderWithTape(run) {
  const page = await run.context.newPage();
  page.on('dialog', (dialog) => dialog.accept());
  await openForm(page, run.baseUrl + 'orderprop?type=recorded');
  await byId(page, '101').fill('Acme');
  await byId(page, '200').click();
  await byId(page, '2002').fill('Tape');
  await byId(page, '2002').dispatchEvent('change');
  return page;
}

// The one order file, and its record, written since the orders folder held
// filesBefore.
function theOneNewOrderFile(run, filesBefore) {
  const added = recordFiles(run.values.ORDERS).filter((name) => !filesBefore.includes(name));
  assert.equal(added.length, 1);
  return added[0];
}
function theOneNewOrder(run, filesBefore) {
  return readRecord(path.join(run.values.ORDERS, theOneNewOrderFile(run, filesBefore)));
}

// Types into a row's box key by key, as a person does, and leaves the box.
async function typeAndLeave(page, id, text) {
  await byId(page, id).fill('');
  await byId(page, id).pressSequentially(text);
  await byId(page, id).press('Tab');
}

// True when the control error stands in the row just above the control's row.
function errorAbove(id) {
  let row = document.getElementById('invalidTag');
  while (row && row.tagName != 'TR') row = row.parentNode;
  return row != null && row.nextElementSibling != null && row.nextElementSibling.contains(document.getElementById(id));
}

// The order form's label and field pairs as the browser lays them out: for
// each row of the form's grid (the table holding the Issue Date box) with a
// label in its first cell and a control in its second, where the label's
// text ends and where its control begins; and how wide the page is against
// the window.
function formLayout() {
  const grid = document.getElementById('103').closest('table');
  const pairs = [];
  for (const row of grid.rows) {
    if (row.cells.length < 2 || row.cells[0].colSpan > 1) continue;
    const text = row.cells[0].textContent.trim();
    const field = row.cells[1].querySelector('input:not([type=hidden]), select, textarea');
    if (text === '' || field === null) continue;
    const range = document.createRange();
    range.selectNodeContents(row.cells[0]);
    const label = range.getBoundingClientRect();
    pairs.push({ text, labelLeft: label.left, labelRight: label.right, fieldLeft: field.getBoundingClientRect().left });
  }
  return { pairs, scrollWidth: document.documentElement.scrollWidth, innerWidth: window.innerWidth };
}

// Labels beside their fields: every label ends before its field begins, the
// fields begin within 40 pixels of the widest label's end (the labels are
// left-aligned in their column, so a shorter one ends further left by its
// own shortness only), and the page does not scroll sideways.
async function assertLabelsBesideFields(page, when) {
  const layout = await page.evaluate(formLayout);
  const where = `${when}: ${JSON.stringify(layout)}`;
  assert.ok(layout.pairs.length >= 10, `the form's labelled fields, ${where}`);
  const widest = Math.max(...layout.pairs.map((pair) => pair.labelRight));
  for (const pair of layout.pairs) {
    assert.ok(pair.labelRight <= pair.fieldLeft, `"${pair.text}" ends before its field, ${where}`);
    assert.ok(pair.fieldLeft - widest <= 40, `"${pair.text}" has its field beside the labels, ${where}`);
  }
  assert.ok(layout.scrollWidth <= layout.innerWidth, `no sideways scrolling, ${where}`);
}

for (const format of kFormats) {
  describe(`a business writing ${format.tape}`, () => {
    const run = {};
    before(async () => {
      process.env.ORDERS_FORMAT = format.name;
      await startService(run, 'orders', process.argv.slice(2), {
        logon: true,
        keep: ['TRANSFER', 'ORDERS', 'DRAFTS', 'RECURRING', 'SUPPLIERS', 'MISC', 'ITEMS'],
      });
    });
    after(() => stopService(run));

    test('the order form fills rows from the items and keeps its totals', async () => {
      const page = await run.context.newPage();
      page.on('dialog', (dialog) => dialog.accept());
      await page.goto(run.baseUrl + 'orderprop?type=recorded');
      await byId(page, '101').fill('Acme');
      await byId(page, '200').click();
      // The code fills description, cost and measure; the quantity its line total.
      await byId(page, '2002').fill('Tape');
      await byId(page, '2002').dispatchEvent('change');
      assert.equal(await byId(page, '2003').inputValue(), 'Packing tape');
      assert.equal(await byId(page, '2005').inputValue(), format.tape);
      await byId(page, '2001').fill('2');
      await byId(page, '2001').dispatchEvent('change');
      const row = page.locator('table.hltbl tr').nth(1).locator('input');
      assert.equal(await row.nth(4).inputValue(), format.twoTapes);
      assert.equal(await row.nth(5).inputValue(), 'roll');
      await page.waitForFunction((t) => document.getElementById('text4').textContent.trim() === t, format.total);
      assert.equal(await textOf(page, 'text1'), format.tax);
      assert.equal(await textOf(page, 'text5'), format.subtotal);
      // A second row found by its description.
      await byId(page, '200').click();
      await byId(page, '2008').fill('Spare part');
      await byId(page, '2008').dispatchEvent('change');
      assert.equal(await byId(page, '2007').inputValue(), 'Part');
      await page.waitForFunction((t) => document.getElementById('text4').textContent.trim() === t, format.withPart);
      // Removing it brings the first total back.
      await page.locator('table.hltbl tr').nth(2).locator('img[src="trash.gif"]').click();
      await page.waitForFunction((t) => document.getElementById('text4').textContent.trim() === t, format.total);
      await byId(page, '54546').click();
      await page.waitForURL(/orderlist\?type=recorded/);
      const list = await page.content();
      assert.match(list, /Acme/);
      assert.ok(list.includes(format.total.replace('Total:', '')), 'the list shows the order total');
      await page.close();
    });

    // Typed, the box's text after leaving it, the unit value stored by Record.
    const kReadAmounts = format.name === 'dollar'
      ? [['1,234.5', '$1,234.50', '123450'], ['12.50', '$12.50', '1250'], ['$7', '$7.00', '700']]
      : [['12,50', '12,50€', '1250'], ['1.234,5', '1.234,50€', '123450'], ['7€', '7,00€', '700']];
    for (const [typed, shown, stored] of kReadAmounts) {
      test(`a unit value typed as "${typed}" is shown as ${shown} and recorded as ${stored} minor units`, async () => {
        const before = recordFiles(run.values.ORDERS);
        const page = await newOrderWithTape(run);
        await typeAndLeave(page, '2005', typed);
        assert.equal(await byId(page, '2005').inputValue(), shown);
        await byId(page, '54546').click();
        await page.waitForURL(/orderlist\?type=recorded/);
        const order = theOneNewOrder(run, before);
        assert.equal(order.Item1UnitValue, stored);
        assert.equal(order.Item1UnitValueDigits, '2');
        await page.close();
      });
    }

    test('Record of a new order writes it under the next order number, open, and no draft', async () => {
      const before = recordFiles(run.values.ORDERS);
      const drafts = recordFiles(run.values.DRAFTS);
      const page = await newOrderWithTape(run);
      await byId(page, '54546').click();
      await page.waitForURL(/orderlist\?type=recorded/);
      const order = theOneNewOrder(run, before);
      assert.equal(order.StockReceived, '0');
      assert.equal(order.IsDraft, undefined);
      assert.equal(order.OrderType, '1');
      assert.equal(order.ItemCount, '1');
      const settings = readRecord(path.join(run.values.MISC, 'Order.dat'));
      assert.equal(settings.DraftNumber, '5');
      assert.equal(settings.PreferredMethod, '2');
      assert.deepEqual(recordFiles(run.values.DRAFTS), drafts);
      for (const name of recordFiles(run.values.ITEMS)) {
        assert.equal(readRecord(path.join(run.values.ITEMS, name)).OrderDate, undefined, name);
      }
      await page.close();
    });

    // Box, typed, Record's refusal shown above that box. Texts the business
    // does not write as numbers stay as typed when the box is left.
    const kRefused = format.name === 'dollar'
      ? [['2005', '12,50', 'The entered value "12,50" is not valid.'],
         ['2005', 'abc', 'The entered value "abc" is not valid.'],
         ['2005', '1O.00', 'The entered value "1O.00" is not valid.'],
         ['2001', '1e20', 'The entered value "1e20" is not valid number.'],
         ['2001', '-1', 'Quantity cannot be negative.'],
         ['2001', '0.001', 'The entered value "0.001" is too small.']]
      : [['2005', '12.50', 'The entered value "12.50" is not valid.'],
         ['2005', 'abc', 'The entered value "abc" is not valid.'],
         ['2001', '1e20', 'The entered value "1e20" is not valid number.'],
         ['2001', '0,001', 'The entered value "0,001" is too small.']];
    for (const [id, typed, message] of kRefused) {
      test(`"${typed}" typed in box ${id} stays as typed and Record shows at that box: ${message}`, async () => {
        const orders = recordFiles(run.values.ORDERS);
        const drafts = recordFiles(run.values.DRAFTS);
        const page = await newOrderWithTape(run);
        await typeAndLeave(page, id, typed);
        assert.equal(await byId(page, id).inputValue(), typed);
        await byId(page, '54546').click();
        await page.waitForFunction((m) => (document.getElementById('invalidTag')?.textContent ?? '') === m, message);
        assert.equal(await page.locator('#invalidTag').isVisible(), true);
        assert.equal(await page.evaluate(errorAbove, id), true);
        assert.deepEqual(recordFiles(run.values.ORDERS), orders);
        assert.deepEqual(recordFiles(run.values.DRAFTS), drafts);
        await page.close();
      });
    }

    // A second row typed so that Record refuses it: the totals stay those of
    // the two Tapes, the row shows as not read, Record refuses, and with the
    // row removed Record stores exactly the totals that were shown.
    const kUnread = format.name === 'dollar'
      ? [['2010', '12,50'], ['2010', '1O.00'], ['2010', '100000000000000000'], ['2006', '100000000000000000'],
         ['2006', '1000000', format.largest]]
      : [['2010', '12.50'], ['2010', '1O,00'], ['2010', '100000000000000000'], ['2006', '1000000', format.largest]];
    for (const [id, typed, unitValue] of kUnread) {
      test(`a line of ${typed}${unitValue ? ' x ' + unitValue : ''} in box ${id} is not read and not counted`,
           async () => {
        const orders = recordFiles(run.values.ORDERS);
        const page = await orderWithSecondRow(run, format);
        // The unit value last: leaving the code box fills the row from its
        // item again, so the code box is not the one left before Record.
        await typeAndLeave(page, id, typed);
        if (unitValue) await typeAndLeave(page, '2010', unitValue);
        await page.waitForFunction(() => document.querySelector('input.notread') !== null);
        await page.waitForFunction((t) => document.getElementById('text4').textContent.trim() === t, format.total);
        assert.equal(await textOf(page, 'text1'), format.tax);
        assert.equal(await textOf(page, 'text5'), format.subtotal);
        assert.equal(await secondLineTotal(page).inputValue(), 'Not read');
        await byId(page, '54546').click();
        await page.waitForFunction(() => (document.getElementById('invalidTag')?.textContent ?? '') !== '');
        assert.deepEqual(recordFiles(run.values.ORDERS), orders);
        // Without the row: Record stores what the totals showed.
        await page.locator('tr:has(> td > [id="2006"]) img[src="trash.gif"]').click();
        await page.waitForFunction((t) => document.getElementById('text4').textContent.trim() === t, format.total);
        await byId(page, '54546').click();
        await page.waitForURL(/orderlist\?type=recorded/);
        const order = theOneNewOrder(run, orders);
        assert.equal(order.ItemCount, '1');
        assert.equal(order.Total, '271603');
        await page.close();
      });
    }

    // A quantity of 2.5 typed with a point: the live totals count it exactly
    // when Record stores it, and leave it out, showing it as not read,
    // exactly when Record refuses it.
    test('a quantity of 2.5 typed with a point is counted in the totals only as Record takes it', async () => {
      const orders = recordFiles(run.values.ORDERS);
      const page = await orderWithSecondRow(run, format);
      await byId(page, '2006').fill('2.5');
      await byId(page, '2006').dispatchEvent('change');
      const counted = format.name === 'dollar' ? 'Total:$2,721.53' : 'Total:2.721,53€';
      await page.waitForFunction(([a, b]) => {
        const shown = document.getElementById('text4').textContent.trim();
        return shown === a || (shown === b && document.querySelector('input.notread') !== null);
      }, [counted, format.total]);
      const bCounted = (await textOf(page, 'text4')) === counted;
      if (!bCounted) assert.equal(await secondLineTotal(page).inputValue(), 'Not read');
      await byId(page, '54546').click();
      if (bCounted) {
        await page.waitForURL(/orderlist\?type=recorded/);
        const order = theOneNewOrder(run, orders);
        assert.equal(order.Item2Qty, '2.500000');
        assert.equal(order.Total, '272153');
      } else {
        await page.waitForFunction(() => (document.getElementById('invalidTag')?.textContent ?? '') !== '');
        assert.deepEqual(recordFiles(run.values.ORDERS), orders);
      }
      await page.close();
    });

    // One line of 1,000,000 x 99,999,999,999.99 for a supplier no record has:
    // each of the four buttons refuses it at its quantity box, and nothing is
    // written (no order, draft, template or supplier).
    for (const button of ['Record', 'Save as Draft', 'Save as Recurring', 'Create PDF']) {
      test(`${button} refuses an order no amount can total and writes nothing`, async () => {
        const folders = ['ORDERS', 'DRAFTS', 'RECURRING', 'SUPPLIERS', 'ITEMS'];
        const before = folders.map((name) => recordFiles(run.values[name])
          .map((file) => readFileSync(path.join(run.values[name], file), 'utf8')));
        const page = await run.context.newPage();
        page.on('dialog', (dialog) => dialog.accept());
        await openForm(page, run.baseUrl + 'orderprop?type=recorded');
        await byId(page, '101').fill('Big Supplier');
        await byId(page, '200').click();
        await byId(page, '2002').fill('Part');
        await byId(page, '2002').dispatchEvent('change');
        await typeAndLeave(page, '2001', '1000000');
        await typeAndLeave(page, '2005', format.largest);
        await page.locator(`input[type=submit][value="${button}"]`).last().click();
        assert.equal(await refusalShown(page), 'The line total is too large to be stored.');
        assert.equal(await page.evaluate(errorAbove, '2001'), true);
        const after = folders.map((name) => recordFiles(run.values[name])
          .map((file) => readFileSync(path.join(run.values[name], file), 'utf8')));
        assert.deepEqual(after, before);
        await page.close();
      });
    }

    // Codes and descriptions holding & < > ' and ";" in a row added in the
    // browser: the drop-down lists each whole, and picking one fills the
    // exact code, description, cost and measure, which Record stores.
    for (const by of ['code', 'description']) {
      test(`an added row picks items by a ${by} holding & < > ' ; as it is`, async () => {
        const orders = recordFiles(run.values.ORDERS);
        const page = await run.context.newPage();
        page.on('dialog', (dialog) => dialog.accept());
        await openForm(page, run.baseUrl + 'orderprop?type=recorded');
        await byId(page, '101').fill('Acme');
        for (let i = 0; i < kMarkedItems.length; ++i) {
          const item = kMarkedItems[i];
          const base = 2000 + 5 * i;
          await byId(page, '200').click();
          await pickChoice(page, String(base + (by === 'code' ? 2 : 3)), item[by]);
          assert.equal(await byId(page, String(base + 2)).inputValue(), item.code);
          assert.equal(await byId(page, String(base + 3)).inputValue(), item.description);
          assert.equal(await byId(page, String(base + 5)).inputValue(), format[item.cost]);
          const row = page.locator('table.hltbl tr').nth(i + 1).locator('input');
          assert.equal(await row.nth(4).inputValue(), format[item.cost]);
          assert.equal(await row.nth(5).inputValue(), item.measure);
        }
        await byId(page, '54546').click();
        await page.waitForURL(/orderlist\?type=recorded/);
        const file = theOneNewOrderFile(run, orders);
        const order = readRecord(path.join(run.values.ORDERS, file));
        assert.equal(order.ItemCount, String(kMarkedItems.length));
        for (let i = 0; i < kMarkedItems.length; ++i) {
          const item = kMarkedItems[i];
          assert.equal(order[`Item${i + 1}ID`], itemKey(run.values.ITEMS, item.code));
          assert.equal(order[`Item${i + 1}Description`], item.description);
          assert.equal(order[`Item${i + 1}UnitValue`], item.stored);
          assert.equal(order[`Item${i + 1}Measure`], item.measure);
        }
        // The stored order opened again: its rows' drop-downs pick as well.
        await openForm(page, run.baseUrl + `orderprop?type=recorded&id=${file.replace(/\.dat$/, '')}`);
        await pickChoice(page, '2002', kMarkedItems[1].code);
        assert.equal(await byId(page, '2003').inputValue(), kMarkedItems[1].description);
        await page.close();
      });
    }

    test('the supplier drop-down of the order form is one box of its column with its arrow at the right end',
         async () => {
      const page = await run.context.newPage();
      await page.setViewportSize({ width: 1280, height: 860 });
      await page.goto(run.baseUrl + 'orderprop?type=recorded');
      await assertEditableDropDownsFit(page, 1);
      await page.close();
    });

    // At 1366 x 768: a line added, then one whose code and description are
    // far longer than their boxes; the labels stay beside their fields.
    test('the order form keeps its labels beside their fields whatever its lines hold', async () => {
      const screens = process.env.KESTROVA_SCREENS ?? path.join(run.work, 'screens');
      mkdirSync(screens, { recursive: true });
      const page = await run.context.newPage();
      page.on('dialog', (dialog) => dialog.accept());
      await page.setViewportSize({ width: 1366, height: 768 });
      await openForm(page, run.baseUrl + 'orderprop?type=recorded');
      await assertLabelsBesideFields(page, 'no line');
      await byId(page, '101').fill('Acme');
      await byId(page, '200').click();
      await byId(page, '2002').fill('Tape');
      await byId(page, '2002').dispatchEvent('change');
      await page.waitForFunction((t) => document.getElementById('text4').textContent.trim() === t, format.oneTape);
      await assertLabelsBesideFields(page, 'one line');
      await byId(page, '200').click();
      await byId(page, '2007').fill('COFFEE-BEANS-ETHIOPIA-YIRGACHEFFE-1000G-WHOLE');
      await byId(page, '2008').fill('Whole coffee beans, Ethiopia Yirgacheffe, washed, light roast, 1 kg bag');
      await byId(page, '2008').press('Tab');
      await assertLabelsBesideFields(page, 'a line with a long code and description');
      await assertEditableDropDownsFit(page, 1);
      await page.screenshot({ path: path.join(screens, `web_order_form_lines_${format.name}.png`), fullPage: true });
      await page.close();
    });

    test('the low-stock choices filter the rows without leaving the page', async () => {
      const page = await run.context.newPage();
      page.on('dialog', (dialog) => dialog.accept());
      await page.goto(run.baseUrl + 'orderlowstockitems');
      await page.evaluate(() => { window.loadedOnce = true; });
      const rows = page.locator('#lowstocktable tr');
      assert.equal(await rows.count(), 3);
      assert.equal(await byId(page, '103').isDisabled(), true);
      // Below 50 %: Part lacks only half of its ideal quantity and goes.
      await byId(page, '104').selectOption({ index: 1 });
      assert.equal(await byId(page, '103').isDisabled(), false);
      await byId(page, '103').selectOption({ label: '50 %' });
      assert.equal(await rows.count(), 2);
      assert.equal(await page.evaluate(() => window.loadedOnce), true, 'the page was not loaded again');
      assert.equal(await page.locator('input[name=itemcode0]').inputValue(), 'Tape');
      assert.equal(await page.locator('#qty0').inputValue(), '15');
      assert.equal(await page.locator('#cost0').inputValue(), format.tape);
      assert.equal((await rows.nth(1).locator('td').last().textContent()).trim(), format.fifteenTapes);
      assert.equal(await page.locator('input[name=rowscount]').inputValue(), '1');
      // Back to 10 %: both rows, by item code; Part gets its supplier from the
      // pull-down, Tape is left out, and OK records Part's order.
      await byId(page, '103').selectOption({ label: '10 %' });
      assert.equal(await rows.count(), 3);
      assert.equal(await page.evaluate(() => window.loadedOnce), true);
      assert.equal(await page.locator('input[name=itemcode0]').inputValue(), 'Part');
      assert.equal(await page.locator('input[name=rowscount]').inputValue(), '2');
      await byId(page, '2003').focus();
      await byId(page, '2003').selectOption({ label: 'Acme' });
      await byId(page, '2004').uncheck();
      await byId(page, '54546').click();
      await page.waitForURL(/orderlist/);
      const list = await page.content();
      assert.ok(list.includes(format.part), 'the list shows the order of one Part with its tax');
      assert.ok(!list.includes(format.fifteenTapes), 'Tape was not ordered');
      await page.close();
    });

    // Tape's low-stock row with its quantity and cost put in as a paste does
    // (no key pressed): the boxes and the line total afterwards. A text the
    // service would not take stays as typed and totals nothing. The last row
    // is recorded, so it runs last.
    const kLowStockBoxes = format.name === 'dollar'
      ? [['2,5', null, '2,5', format.tape, ''], ['15', '12.5', '15', '$12.50', '$187.50'],
         ['15', '1e20', '15', '1e20', ''], ['2.5', null, '2.50', format.tape, '$3,086.40']]
      : [['2,5', null, '2,50', format.tape, '3.086,40€'], ['15', '12,5', '15', '12,50€', '187,50€'],
         ['15', '12.5', '15', '12.5', ''], ['2.5', null, '2,50', format.tape, '3.086,40€']];
    for (const [quantity, cost, shownQuantity, shownCost, lineTotal] of kLowStockBoxes) {
      test(`a low-stock row of ${quantity} x ${cost ?? 'its cost'} shows ${shownQuantity} and "${lineTotal}"`,
           async () => {
        const page = await run.context.newPage();
        await page.goto(run.baseUrl + 'orderlowstockitems');
        assert.equal(await page.locator('input[name=itemcode0]').inputValue(), 'Tape');
        await page.locator('#qty0').fill(quantity);
        await page.locator('#qty0').dispatchEvent('change');
        if (cost !== null) {
          await page.locator('#cost0').fill(cost);
          await page.locator('#cost0').dispatchEvent('change');
        }
        assert.equal(await page.locator('#qty0').inputValue(), shownQuantity);
        assert.equal(await page.locator('#cost0').inputValue(), shownCost);
        const row = page.locator('#lowstocktable tr').nth(1);
        assert.equal((await row.locator('td').last().textContent()).trim(), lineTotal);
        if (quantity !== '2.5') return page.close();
        const orders = recordFiles(run.values.ORDERS);
        await byId(page, '54546').click();
        await page.waitForURL(/orderlist/);
        const order = theOneNewOrder(run, orders);
        assert.equal(order.Item1Qty, '2.500000');
        assert.equal(order.Item1UnitValue, '123456');
        await page.close();
      });
    }

    test('a transfer is sent and received from the transfer list', async () => {
      const page = await run.context.newPage();
      await page.goto(run.baseUrl + 'transferlist');
      await page.locator(`a[href="transfersend?id=${run.values.TRANSFER}&sending=1"]`).click();
      await page.waitForURL(/transfersend/);
      await byId(page, '1001').selectOption({ label: 'Bob' });
      await byId(page, '54546').click();
      await page.waitForURL(run.baseUrl + 'transferlist');
      assert.match(await page.content(), /In Transit/);
      await page.locator(`a[href="transferreceive?id=${run.values.TRANSFER}"]`).click();
      await page.waitForURL(/transferreceive/);
      await byId(page, '1001').selectOption({ label: 'Bob' });
      await byId(page, '54546').click();
      await page.waitForURL(run.baseUrl + 'transferlist');
      const list = await page.content();
      assert.match(list, />Received</);
      assert.doesNotMatch(list, /transferreceive\?id=/);
      await page.close();
    });
  });

  // The typed quantities have a service of their own: the address's
  // connections of the whole form table would pass the service's limit for
  // one address within its short window, and a blocked browser would wait
  // for nothing.
  describe(`quantities typed in a business writing ${format.tape}`, () => {
    const run = {};
    before(async () => {
      process.env.ORDERS_FORMAT = format.name;
      await startService(run, 'orders', process.argv.slice(2), { logon: true, keep: ['ORDERS'] });
    });
    after(() => stopService(run));

    // A quantity typed in the second row (a Part at 2.00 with 10% tax): the
    // box as it is left, its line total and the total the live totals show,
    // then what Record stores (the quantity and the total, in minor units).
    // A leading group of zeros groups no thousands: "0.500" is a half in both
    // businesses, never 500. A text that is no quantity of the business, or
    // rounds to nothing at the two decimals the stock keeps, stays as typed,
    // is left out of the totals as not read, and Record refuses it in those
    // words: the same reading as the purchase page, the transfer request,
    // --setstock and a sibling's quantity change. A half past the two
    // decimals is rounded away from zero as typed (1.005 is 1.01).
    const kQuantities = format.name === 'dollar'
      ? [['0.500', '0.50', '$1.00', 'Total:$2,717.13', '0.500000', '271713'],
         ['0,500', '0,500', null, null, 'is not valid number.'],
         ['0.001', '0.001', null, null, 'is too small.'],
         ['0.004', '0.004', null, null, 'is too small.'],
         ['00.500', '0.50', '$1.00', 'Total:$2,717.13', '0.500000', '271713'],
         ['0.500,5', '0.500,5', null, null, 'is not valid number.'],
         ['1.000', '1', '$2.00', 'Total:$2,718.23', '1.000000', '271823'],
         ['1.000,5', '1.000,5', null, null, 'is not valid number.'],
         ['10.000', '10', '$20.00', 'Total:$2,738.03', '10.000000', '273803'],
         ['1.005', '1.01', '$2.02', 'Total:$2,718.25', '1.010000', '271825']]
      : [['0.500', '0,50', '1,00€', 'Total:2.717,13€', '0.500000', '271713'],
         ['0,500', '0,50', '1,00€', 'Total:2.717,13€', '0.500000', '271713'],
         ['0.001', '0.001', null, null, 'is too small.'],
         ['0.004', '0.004', null, null, 'is too small.'],
         ['00.500', '0,50', '1,00€', 'Total:2.717,13€', '0.500000', '271713'],
         ['0.500,5', '0.500,5', null, null, 'is not valid number.'],
         ['1.000', '1000', '2.000,00€', 'Total:4.916,03€', '1000.000000', '491603'],
         ['1.000,5', '1000,50', '2.001,00€', 'Total:4.917,13€', '1000.500000', '491713'],
         ['10.000', '10000', '20.000,00€', 'Total:24.716,03€', '10000.000000', '2471603'],
         ['1,005', '1,01', '2,02€', 'Total:2.718,25€', '1.010000', '271825']];
    for (const [typed, box, lineTotal, shown, stored, total] of kQuantities) {
      test(`a quantity typed as "${typed}" is ${shown ? stored + ' in the totals and in the order' : 'not read'}`,
           async () => {
        const orders = recordFiles(run.values.ORDERS);
        const page = await orderWithSecondRow(run, format);
        await typeAndLeave(page, '2006', typed);
        assert.equal(await byId(page, '2006').inputValue(), box);
        if (shown) {
          await page.waitForFunction((t) => document.getElementById('text4').textContent.trim() === t, shown);
          assert.equal(await secondLineTotal(page).inputValue(), lineTotal);
          await byId(page, '54546').click();
          await page.waitForURL(/orderlist\?type=recorded/);
          const order = theOneNewOrder(run, orders);
          assert.equal(order.Item2Qty, stored);
          assert.equal(order.Total, total);
        } else {
          await page.waitForFunction(() => document.querySelector('input.notread') !== null);
          await page.waitForFunction((t) => document.getElementById('text4').textContent.trim() === t, format.total);
          assert.equal(await secondLineTotal(page).inputValue(), 'Not read');
          await byId(page, '54546').click();
          const refusal = await refusalShown(page);
          assert.ok(refusal.includes(`"${typed}"`) && refusal.endsWith(stored), refusal);
          assert.deepEqual(recordFiles(run.values.ORDERS), orders);
        }
        await page.close();
      });
    }
  });
}
