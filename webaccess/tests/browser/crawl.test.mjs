// Headless Chromium walks every page of the real background service that a
// link reaches, as an administrator and as a viewer, and the help pages those
// pages link to. Any request that answers 404 (a page, picture, script, style
// sheet or help page) and any picture the browser cannot show fails the walk.
// Then the main page, the item list and the order list are photographed at 1x
// and 2x into the build tree's screens/ folder.
//
// Usage: node crawl.test.mjs <fixture> <kestrova> <client files folder>
// KESTROVA_BROWSER_MODULES names the node_modules folder with playwright-core;
// KESTROVA_SCREENS the folder for the pictures.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { logOn, patience, startService, stopService } from '../../../net/tests/browser/harness.mjs';

// Links that would change data, end the session or start a download are
// not followed.
const kLeftAlone = /^(logoff|runrecurringorder|reportredirect|link-.*|generate.*|.*delete)$/;
// Different queries of one page (sort orders, filters, records) are walked up
// to this many times each: enough to see every kind of row, without walking
// every sort order of every list.
const kQueriesPerPage = 4;
// Pages of the route table that are still to be built: a link to one of them
// is reported, not failed. A name stays harmless once its page answers.
// Pages that a script or a form's own button opens with the record of the
// page they belong to (the item editor's tabs, the customer's other options):
// walked with the id of every record of the first page that is walked.
const kOpenedByScript = { itemprop: ['iteminventoryprop', 'itembomprop'], customerprop: ['customerotherprop'] };
const kNotBuiltYet = new Set(['orderregitems']);

const run = {};
before(async () => {
  await startService(run, 'crawl', process.argv.slice(2));
});
after(() => stopService(run));

function pageName(url) {
  return decodeURIComponent(url.pathname.slice(1));
}

// Walks from the main page. Returns what it found: the pages reached, every
// 404 with the page it came from, pictures that did not load, pages that
// did not open, and the pages still to be built that links named.
async function crawl() {
  const found = { reached: new Set(), missing: [], broken: [], failed: [], notBuilt: new Set() };
  const origin = new URL(run.baseUrl).origin;
  let current = '';
  const cameFrom = new Map();
  const onResponse = (response) => {
    if (response.status() !== 404) return;
    const name = pageName(new URL(response.url()));
    if (kNotBuiltYet.has(name)) {
      found.notBuilt.add(name);
    } else {
      found.missing.push(`${response.url()} (on ${current}, reached from ${cameFrom.get(current) ?? 'the start'})`);
    }
  };
  run.context.on('response', onResponse);
  let page = await run.context.newPage();
  const queue = [run.baseUrl + 'main'];
  const seen = new Set(queue);
  const perPage = new Map();
  while (queue.length > 0) {
    current = queue.shift();
    try {
      await page.goto(current, { waitUntil: 'load' });
    } catch (error) {
      // An error answer (404 and the like, already noted by its response)
      // leaves the tab on Chromium's error page, and a report link answers
      // with a download: either way go on in a fresh tab.
      if (!/ERR_HTTP_RESPONSE_CODE_FAILURE|Download is starting/.test(error.message)) {
        found.failed.push(`${current}: ${error.message.split('\n')[0]}`);
      }
      await page.close();
      page = await run.context.newPage();
      continue;
    }
    found.reached.add(pageName(new URL(page.url())));
    const { links, broken } = await page.evaluate(async (patience) => {
      // Pictures that scripts add at load time may still be on their way:
      // each is judged once it has loaded or failed (or when the wait for
      // it ends).
      const settled = (image) => image.complete ? image : new Promise((resolve) => {
        image.addEventListener('load', () => resolve(image));
        image.addEventListener('error', () => resolve(image));
        setTimeout(() => resolve(image), patience);
      });
      const images = await Promise.all([...document.images].map(settled));
      return {
        // Links, and the forms that hold nothing but a button (the lists'
        // "Add New ..." and "View ..." buttons).
        links: [...document.querySelectorAll('a[href]')].map((a) => a.href).concat(
          [...document.forms].filter((f) => [...f.elements].every((e) => e.type === 'submit')).map((f) => f.action)),
        broken: images.filter((i) => !i.complete || i.naturalWidth === 0).map((i) => i.src),
      };
    }, patience);
    for (const src of broken) found.broken.push(`${src} (on ${current})`);
    const opened = [];
    for (const link of links) {
      const url = new URL(link);
      const id = url.searchParams.get('id');
      for (const tab of kOpenedByScript[pageName(url)] ?? []) {
        if (id) opened.push(`${url.origin}/${tab}?id=${encodeURIComponent(id)}`);
      }
    }
    for (const link of links.concat(opened)) {
      const url = new URL(link);
      url.hash = '';
      if (url.origin !== origin || seen.has(url.href)) continue;
      const name = pageName(url);
      if (kLeftAlone.test(name)) continue;
      const count = perPage.get(name) ?? 0;
      if (count >= kQueriesPerPage) continue;
      seen.add(url.href);
      cameFrom.set(url.href, current);
      perPage.set(name, count + 1);
      queue.push(url.href);
    }
  }
  run.context.off('response', onResponse);
  await page.close();
  return found;
}

function assertClean(t, found) {
  if (found.notBuilt.size > 0) t.diagnostic(`linked pages not built yet: ${[...found.notBuilt].sort().join(' ')}`);
  assert.deepEqual(found.failed, [], 'pages that did not open');
  assert.deepEqual(found.missing, [], 'requests that answered 404');
  assert.deepEqual(found.broken, [], 'pictures the browser could not show');
}

test('an administrator meets no missing page, picture, script or help page', async (t) => {
  await logOn(run, 'admin@example.org', 'secret1');
  const found = await crawl();
  assertClean(t, found);
  for (const name of ['main', 'itemlist', 'itemprop', 'iteminventoryprop', 'itembomprop', 'itempurchasesell', 'itemtransfer',
                      'itemreceivelist', 'itemselllist', 'catlist', 'catprop',
                      'loclist', 'supplierlist', 'customerlist', 'customerotherprop', 'userlist', 'reports',
                      'orderlist', 'orderprop', 'itemonorderlist', 'transferlist',
                      'help/index.html', 'help/itemslistweb.html', 'help/receivestock.html']) {
    assert.ok(found.reached.has(name), `the walk reached ${name}`);
  }
});

test('a viewer meets no missing page, picture, script or help page', async (t) => {
  await logOn(run, 'viewer@example.org', 'secret2');
  const found = await crawl();
  assertClean(t, found);
  for (const name of ['main', 'itemlist', 'catlist', 'supplierlist', 'customerlist', 'help/index.html']) {
    assert.ok(found.reached.has(name), `the walk reached ${name}`);
  }
  assert.ok(!found.reached.has('userlist'), 'a viewer is not shown the users');
});

// Every picture is stored at least twice the size it is shown, so none is
// blown up on a 2x screen; the pictures are photographed for a look by eye.
test('the main page, the item list and the order list look right at 1x and 2x', async (t) => {
  await logOn(run, 'admin@example.org', 'secret1');
  const screens = process.env.KESTROVA_SCREENS ?? path.join(run.work, 'screens');
  mkdirSync(screens, { recursive: true });
  const views = [['main', 'main'], ['itemlist', 'itemlist'], ['orderlist', 'orderlist?type=recorded']];
  for (const [name, address] of views) {
    const probe = await run.context.request.get(run.baseUrl + address);
    if (probe.status() === 404) {
      t.diagnostic(`the ${name} page is not built yet: no picture of it`);
      continue;
    }
    for (const scale of [1, 2]) {
      const page = await run.context.newPage();
      const session = await run.context.newCDPSession(page);
      await session.send('Emulation.setDeviceMetricsOverride',
                         { width: 1280, height: 860, deviceScaleFactor: scale, mobile: false });
      await page.goto(run.baseUrl + address, { waitUntil: 'load' });
      const small = await page.evaluate(() => [...document.images]
        .filter((i) => i.naturalWidth < 2 * i.clientWidth || i.naturalHeight < 2 * i.clientHeight)
        .map((i) => `${i.src} ${i.naturalWidth}x${i.naturalHeight} shown ${i.clientWidth}x${i.clientHeight}`));
      assert.deepEqual(small, [], `pictures of ${name} that a 2x screen blows up`);
      await page.screenshot({ path: path.join(screens, `web_${name}_${scale}x.png`), fullPage: true });
      await page.close();
    }
  }
});
