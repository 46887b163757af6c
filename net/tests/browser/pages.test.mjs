// Headless Chromium against the demo pages: form submits with their errors
// and redirects, text from requests shown as text, the list table's sort, an
// AJAX control, the date picker, and an upload with its progress bar.
//
// Usage: node pages.test.mjs <net_browser_server> <client files folder>
// KESTROVA_BROWSER_MODULES names the node_modules folder with playwright-core.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { byId, patience, startDemoServer, stopDemoServer } from './harness.mjs';

const [serverExe, clientFiles] = process.argv.slice(2);
const kSession = 'demo-session-0123456789abcdef';

const run = {};
let context;
let baseUrl;

before(async () => {
  await startDemoServer(run, serverExe, clientFiles);
  ({ context, baseUrl } = run);
  await context.addCookies([{ name: 'kestrova_sess', value: kSession, url: baseUrl }]);
});

after(() => stopDemoServer(run));

async function newPage() {
  const page = await context.newPage();
  page.on('pageerror', (error) => { page.scriptErrors = (page.scriptErrors || []).concat(String(error)); });
  return page;
}

test('a submit with a missing value shows the error at the control and enables the buttons again', async () => {
  const page = await newPage();
  await page.goto(baseUrl + 'itemform');
  await byId(page, '54546').click();
  await assert.doesNotReject(page.locator('#invalidTag').waitFor());
  assert.equal(await page.locator('#invalidTag').textContent(), 'Please enter a name.');
  assert.equal(await byId(page, '54546').isDisabled(), false);
  // The error row stands right above the control's row.
  const above = await page.evaluate(() => {
    const row = document.getElementById('101').closest('tr');
    return row.previousElementSibling && row.previousElementSibling.contains(document.getElementById('invalidTag'));
  });
  assert.equal(above, true);
  assert.equal(await page.evaluate(() => document.activeElement.id), '101');

  await byId(page, '101').fill('fail');
  await byId(page, '54546').click();
  await page.locator('#errorTag').waitFor();
  assert.equal(await page.locator('#errorTag').textContent(), 'Saving failed.');
  assert.equal(await page.locator('#invalidTag').count(), 0);

  await byId(page, '101').fill('Widget');
  await byId(page, '54546').click();
  await page.waitForURL(baseUrl + 'itemlist');
  assert.deepEqual(page.scriptErrors || [], []);
  await page.close();
});

test('Enter in a field submits the form as OK', async () => {
  const page = await newPage();
  await page.goto(baseUrl + 'itemform?onok=main');
  await byId(page, '101').fill('Gadget');
  await byId(page, '101').press('Enter');
  await page.waitForURL(baseUrl + 'main');
  await page.close();
});

test('text from the request and from errors is shown as text, never run', async () => {
  const page = await newPage();
  const hostile = `<img src=x onerror="window.__hit=1">'"</script><script>window.__hit=2</script>`;
  await page.goto(baseUrl + 'itemform?101=' + encodeURIComponent(hostile) + '&103=' + encodeURIComponent(hostile));
  assert.equal(await byId(page, '101').inputValue(), hostile);
  assert.equal(await byId(page, '103').inputValue(), hostile);
  await byId(page, '101').fill(`taken '</script><script>window.__hit=3</script>\\`);
  await byId(page, '54546').click();
  await page.locator('#invalidTag').waitFor();
  assert.equal(await page.locator('#invalidTag').textContent(),
               `The name taken '</script><script>window.__hit=3</script>\\ is taken.`);
  assert.equal(await page.evaluate(() => window.__hit), undefined);
  await page.close();
});

async function columnTexts(page, column) {
  return page.evaluate((c) => Array.from(document.querySelectorAll('table.hltbl tbody tr'))
      .map((row) => row.cells[c].textContent), column);
}

test('clicking a header sorts the table, groups stay apart', async () => {
  const page = await newPage();
  await page.goto(baseUrl + 'itemlist');
  assert.deepEqual(await columnTexts(page, 0), ['Apple', 'banana', 'cherry', 'dates', 'Zucchini <old>']);
  const quantity = page.locator('th[data-sort="true"]').nth(1);
  await quantity.click();
  assert.deepEqual(await columnTexts(page, 1), ['-3', '5', '12', '40', '7']);
  assert.equal(await page.locator('table.hltbl').getAttribute('data-asc'), '1');
  await quantity.click();
  assert.deepEqual(await columnTexts(page, 1), ['40', '12', '5', '-3', '7']);
  assert.equal(await page.locator('table.hltbl').getAttribute('data-sortcolumn'), '1');
  assert.equal(await page.locator('table.hltbl').getAttribute('data-asc'), '0');
  await page.locator('th[data-sort="true"]').nth(0).click();
  assert.deepEqual(await columnTexts(page, 0), ['Apple', 'banana', 'cherry', 'dates', 'Zucchini <old>']);
  assert.deepEqual(page.scriptErrors || [], []);
  await page.close();
});

test('an AJAX control calls its page and runs the answer', async () => {
  const page = await newPage();
  await page.goto(baseUrl + 'ajaxdemo');
  await byId(page, '205').selectOption('b');
  await page.waitForFunction(() => document.getElementById('out').textContent !== '');
  assert.equal(await page.locator('#out').textContent(), 'control 205 (205) value b');
  await page.close();
});

test('enable rules follow the check box and the select', async () => {
  const page = await newPage();
  await page.goto(baseUrl + 'itemform');
  assert.equal(await byId(page, '106').isDisabled(), true);
  await byId(page, '105').check();
  assert.equal(await byId(page, '106').isDisabled(), false);
  await byId(page, '105').uncheck();
  assert.equal(await byId(page, '106').isDisabled(), true);
  assert.equal(await byId(page, '102').isDisabled(), false);
  await byId(page, '104').selectOption({ label: 'Blue' });
  assert.equal(await byId(page, '102').isDisabled(), true);
  await byId(page, '104').selectOption({ label: 'Green' });
  assert.equal(await byId(page, '102').isDisabled(), false);
  await page.close();
});

test('the date picker writes the chosen day into its field', async () => {
  const page = await newPage();
  await page.goto(baseUrl + 'itemform?106=2024-02-10&105=on');
  await page.locator('button[name="106_datepick"]').click();
  await page.locator('.calendar').waitFor();
  assert.equal(await page.locator('.caltitle').textContent(), 'February 2024');
  await page.locator('.calday[data-date="2024-02-29"]').click();
  assert.equal(await byId(page, '106').inputValue(), '2024-02-29');
  assert.equal(await page.locator('.calendar').count(), 0);
  await page.close();
});

test('an upload shows its progress while the file arrives, then moves on', async () => {
  const page = await newPage();
  await page.goto(baseUrl + 'pictureform');
  const size = 3 * 1024 * 1024;
  const bytes = Buffer.alloc(size);
  for (let i = 0; i < size; i++) bytes[i] = (i * 7 + (i >> 9)) & 0xff;
  await byId(page, '201').setInputFiles({ name: 'photo.jpg', mimeType: 'image/jpeg', buffer: bytes });
  await byId(page, '202').fill('Front');
  // A slow line, so that the bar is seen between its start and its end.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
                 { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: 1024 * 1024 });
  await byId(page, '54546').click();
  await page.waitForFunction(() => {
    const box = document.getElementById('uploadProgress');
    if (!box) return false;
    const read = Number(box.getAttribute('data-bytes'));
    const total = Number(box.getAttribute('data-total'));
    return read > 0 && total > 0 && read < total;
  }, null, { timeout: patience });
  const width = await page.locator('#uploadProgressBar').evaluate((bar) => parseFloat(bar.style.width));
  assert.ok(width > 0 && width < 100, `bar width ${width}`);
  await page.waitForURL(baseUrl + `uploaded?bytes=${size}`, { timeout: patience });
  assert.equal(await page.locator('#uploaded').textContent(), `Received ${size} bytes`);
  await cdp.send('Network.emulateNetworkConditions',
                 { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  assert.deepEqual(page.scriptErrors || [], []);
  await page.close();
});

test('Cancel stops a running upload and leaves the form', async () => {
  const page = await newPage();
  await page.goto(baseUrl + 'pictureform');
  const bytes = Buffer.alloc(4 * 1024 * 1024, 0x5a);
  await byId(page, '201').setInputFiles({ name: 'large.jpg', mimeType: 'image/jpeg', buffer: bytes });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
                 { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: 256 * 1024 });
  await byId(page, '54546').click();
  await page.waitForFunction(() => {
    const box = document.getElementById('uploadProgress');
    return box && Number(box.getAttribute('data-bytes')) > 0;
  }, null, { timeout: patience });
  assert.equal(await byId(page, '54546').isDisabled(), true);
  assert.equal(await byId(page, '54548').isDisabled(), false);
  await byId(page, '54548').click();
  await page.waitForURL(baseUrl + 'main', { timeout: patience });
  await cdp.send('Network.emulateNetworkConditions',
                 { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  assert.deepEqual(page.scriptErrors || [], []);
  await page.close();
});
