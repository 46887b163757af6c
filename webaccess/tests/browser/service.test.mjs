// Headless Chromium against the real background service: logon through the
// form (cookie handed over HttpOnly, landing on the main page) and the user
// form with its error shown at the control and its save.
//
// Usage: node service.test.mjs <fixture> <kestrova> <client files folder>
// KESTROVA_BROWSER_MODULES names the node_modules folder with playwright-core.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { byId, startService, stopService } from '../../../net/tests/browser/harness.mjs';

const run = {};
let context;
let baseUrl;

before(async () => {
  await startService(run, 'service', process.argv.slice(2));
  ({ context, baseUrl } = run);
});

after(() => stopService(run));

test('logon through the form lands on the main page with an HttpOnly session cookie', async () => {
  const page = await context.newPage();
  await page.goto(baseUrl + 'catlist');
  await page.waitForURL(/logon/);
  await byId(page, '101').fill('Admin@Example.org');
  await byId(page, '102').fill('wrong-password');
  await byId(page, '54546').click();
  await page.locator('#invalidTag').waitFor();
  assert.equal(await page.locator('#invalidTag').textContent(),
               'Login failed. Please check you have the right password.');
  await byId(page, '102').fill('secret1');
  await byId(page, '54546').click();
  await page.waitForURL(baseUrl + 'main');
  assert.match(await page.title(), /Main Co/);
  const cookie = (await context.cookies()).find((c) => c.name === 'kestrova_sess');
  assert.ok(cookie);
  assert.equal(cookie.httpOnly, true);
  assert.equal(await page.evaluate(() => document.cookie.includes('kestrova_sess')), false);
  await page.goto(baseUrl + 'catlist');
  assert.match(await page.content(), /Tools/);
  await page.close();
});

test('the user form shows its error at the control, then saves', async () => {
  const page = await context.newPage();
  await page.goto(baseUrl + 'userprop?onok=userlist&oncancel=userlist');
  // A new account starts as a User with the first business ticked; choosing
  // Administrator disables the business boxes, User enables them again.
  assert.equal(await byId(page, '302').isChecked(), true);
  assert.equal(await byId(page, '0').isChecked(), true);
  await byId(page, '301').click();
  assert.equal(await byId(page, '0').isDisabled(), true);
  await byId(page, '302').click();
  assert.equal(await byId(page, '0').isDisabled(), false);
  await byId(page, '101').fill('Bob');
  await byId(page, '102').fill('bob@example.org');
  await byId(page, '103').fill('abc');
  await byId(page, '54546').click();
  await page.locator('#invalidTag').waitFor();
  assert.match(await page.locator('#invalidTag').textContent(), /minimum of 6 characters/);
  await byId(page, '103').fill('abcdef');
  await byId(page, '54546').click();
  await page.waitForURL(baseUrl + 'userlist');
  assert.match(await page.content(), /bob@example\.org/);
  await page.close();
});
