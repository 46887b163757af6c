// The shop owner's browser: headless Chromium (playwright-core, as the web
// kit's checks load it) against the background service the desktop started.
// It logs on, opens the item list, adds an item with "Add New Item" and sells
// one unit of an item. Every page it ends on is saved as a picture; what it
// saw goes to stdout as one JSON object, and a page that does not come
// notes the part it failed in with its page.
//
// Usage: node browser.mjs <base url> <e-mail> <password> <picture prefix>
//        <new item: code,description,cost,price,category> <sold item code>
//        <patience: the journey's one deadline of a wait, in milliseconds>
//
// A click that leaves the page is awaited together with the address it leads
// to (the page that answers the click), never with a load state, which the
// page still showing may answer before the next one starts to come.
import path from 'node:path';
import { createRequire } from 'node:module';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';

const [baseUrl, email, password, pictures, newItem, soldCode, patience] = process.argv.slice(2);
const require = createRequire(path.join(process.env.KESTROVA_BROWSER_MODULES, 'index.js'));
const { chromium } = require('playwright-core');
// The Chromium the build found (KESTROVA_CHROMIUM); Debian's by hand.
const chromiumPath = process.env.KESTROVA_CHROMIUM || '/usr/bin/chromium';
const byId = (page, id) => page.locator(`[id="${id}"]`);
// The page at `name` (its path, whatever the query): a form's own address
// may name the page it leads back to (itemprop?onok=itemlist).
const at = (name) => (url) => url.pathname === '/' + name;
// Clicks and waits for the page the click leads to.
const follow = (page, target, name) => Promise.all([page.waitForURL(at(name)), target.click()]);

const seen = {};
const profile = mkdtempSync(path.join(tmpdir(), 'kj-browser-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: chromiumPath,
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
const page = await context.newPage();
page.setDefaultTimeout(Number(patience));
page.setDefaultNavigationTimeout(Number(patience));
page.on('dialog', (dialog) => dialog.accept());
const picture = (name) => page.screenshot({ path: `${pictures}-${name}.png`, fullPage: true });

// Each part runs on its own: a part that fails is noted and the next one
// still runs (a broken form does not hide a wrong sale).
seen.failed = {};
async function part(name, body) {
  try {
    await body();
  } catch (error) {
    seen.failed[name] = { error: String(error.message || error).split('\n')[0], url: page.url() };
    try { seen.failed[name].page = (await page.locator('body').innerText()).slice(0, 1500); } catch { /* gone */ }
    try { await picture(`${name}-failed`); } catch { /* the page is gone */ }
  }
}

await part('log on', async () => {
  await page.goto(baseUrl + 'logon');
  await byId(page, '101').fill(email);
  await byId(page, '102').fill(password);
  await Promise.all([page.waitForURL((url) => at('main')(url) || at('chooseprofile')(url)),
                     byId(page, '54546').click()]);
  if (at('chooseprofile')(new URL(page.url()))) {
    await follow(page, page.locator('[id="54546"], input[type="submit"]').first(), 'main');
  }
  await picture('main');
});

await part('item list', async () => {
  await page.goto(baseUrl + 'itemlist');
  seen.listed = await page.locator('body').innerText();
  await picture('item-list');
});

await part('sell', async () => {
  await page.goto(baseUrl + 'itemlist');
  const row = page.locator('tr', { hasText: soldCode }).last();
  await follow(page, row.locator('a[href*="itempurchasesell"]:not([href*="purchase=true"])').first(),
               'itempurchasesell');
  await byId(page, '101').fill('1');
  await byId(page, '103').fill('Dockside Marine');
  await picture('sell');
  await follow(page, byId(page, '54546'), 'itemlist');
  seen.afterSale = await page.locator('body').innerText();
  await picture('sold');
});

await part('Add New Item', async () => {
  const [code, description, cost, price, category] = newItem.split(',');
  await page.goto(baseUrl + 'itemlist');
  await follow(page, page.getByText('Add New Item', { exact: true }).first(), 'itemprop');
  await picture('add-new-item');
  seen.addPage = (await page.locator('body').innerText()).slice(0, 2000);
  await byId(page, '101').fill(code);
  await byId(page, '102').fill(description);
  await byId(page, '103').fill(cost);
  await byId(page, '104').fill(price);
  await byId(page, '202').fill(category);
  await follow(page, byId(page, '54546'), 'itemlist');
  seen.afterAdd = await page.locator('body').innerText();
  await picture('item-added');
});
await context.close();
rmSync(profile, { recursive: true, force: true });
console.log(JSON.stringify(seen));
