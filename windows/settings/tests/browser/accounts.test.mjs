// Headless Chromium against the real background service, with accounts made
// by typing into the desktop's account dialog: the administrator logs on with
// the password typed there, the viewer is refused a save, the disabled
// account cannot log on, and no account file holds a password as typed.
//
// Usage: node accounts.test.mjs <fixture> <kestrova> <client files folder>
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { byId, startService, stopService } from '../../../../net/tests/browser/harness.mjs';

const run = {};

before(async () => {
  await startService(run, 'accounts', process.argv.slice(2), { keep: ['ACCOUNTS'] });
});

after(() => stopService(run));

async function tryLogOn(email, password) {
  await run.context.clearCookies();
  const page = await run.context.newPage();
  await page.goto(run.baseUrl + 'logon');
  await byId(page, '101').fill(email);
  await byId(page, '102').fill(password);
  await byId(page, '54546').click();
  return page;
}

// Logs on; a new account has not chosen a business yet, so the service asks
// for one first.
async function logOn(email, password) {
  const page = await tryLogOn(email, password);
  await page.waitForURL(/\/(main|chooseprofile)/);
  if (/chooseprofile/.test(page.url())) {
    await page.locator('[id="54546"], input[type="submit"]').first().click();
    await page.waitForURL(run.baseUrl + 'main');
  }
  await page.close();
}

test('the administrator made in the dialog logs on with the password typed there', async () => {
  const wrong = await tryLogOn('ann@example.org', 'ann-secret-2');
  await wrong.locator('#invalidTag').waitFor();
  assert.equal(await wrong.locator('#invalidTag').textContent(),
               'Login failed. Please check you have the right password.');
  await wrong.close();
  await logOn('ann@example.org', 'ann-secret-1');
  const page = await run.context.newPage();
  await page.goto(run.baseUrl + 'userlist');
  const list = await page.content();
  assert.match(list, /vic@example\.org/);
  assert.match(list, /Ann Admin/);
  await page.close();
});

test('the viewer made in the dialog is refused a save', async () => {
  await logOn('vic@example.org', 'vic-secret-1');
  const page = await run.context.newPage();
  await page.goto(run.baseUrl + 'locprop?onok=loclist&oncancel=loclist');
  await byId(page, '101').fill('Viewed Store');
  await byId(page, '54545').click();
  await page.locator('#errorTag').waitFor();
  assert.equal(await page.locator('#errorTag').textContent(), 'Your account may view data only. Nothing was saved.');
  await page.goto(run.baseUrl + 'loclist');
  assert.doesNotMatch(await page.content(), /Viewed Store/);
  await page.close();
});

test('the account disabled in the dialog cannot log on', async () => {
  const page = await tryLogOn('dot@example.org', 'dot-secret-1');
  await page.locator('#invalidTag').waitFor();
  assert.equal(await page.locator('#invalidTag').textContent(), 'Login failed. Your account has been disabled.');
  assert.doesNotMatch(page.url(), /\/main$/);
  await page.close();
});

test('no account file holds a password as typed', () => {
  const folder = run.values.ACCOUNTS;
  const files = readdirSync(folder).filter((name) => name.endsWith('.dat'));
  assert.equal(files.length, 3);
  for (const name of files) {
    const text = readFileSync(path.join(folder, name), 'utf8');
    for (const typed of ['ann-secret-1', 'vic-secret-1', 'dot-secret-1']) assert.ok(!text.includes(typed), name);
    assert.match(text, /Password=pbkdf2-sha256/);
  }
});
