// The drawn boxes of a page's editable drop-downs (a cell of class
// "select-editable" holding a select and a text input over it), measured by
// the browser, and the check that each one draws as a single box filling its
// column, beginning where the column's text fields begin, with the select's
// arrow at its right end and the text input covering the rest.
import assert from 'node:assert/strict';

// For each pair: the frame (what the elements of the pair with a visible
// border draw), the select, the text input, the cell's content box (the
// column's width) and the left edge of the first text field in the same
// column of the same table (null when the column holds none).
function measure(page) {
  return page.evaluate(() => [...document.querySelectorAll('td.select-editable')].map((cell) => {
    const select = cell.querySelector('select');
    const input = cell.querySelector('input');
    const px = (element, property) => parseFloat(getComputedStyle(element)[property]);
    const framed = [cell, select, input]
      .filter((e) => getComputedStyle(e).borderRightStyle !== 'none' && px(e, 'borderRightWidth') > 0)
      .map((e) => e.getBoundingClientRect());
    const outer = cell.getBoundingClientRect();
    const field = cell.closest('table').querySelector(
      ':scope > tbody > tr > td:nth-child(2):not(.select-editable) > input[type=text]');
    const { left, right, top, bottom } = input.getBoundingClientRect();
    const box = select.getBoundingClientRect();
    return {
      id: select.id,
      frame: { left: Math.min(...framed.map((r) => r.left)), right: Math.max(...framed.map((r) => r.right)) },
      select: { left: box.left, right: box.right, top: box.top, bottom: box.bottom },
      input: { left, right, top, bottom },
      column: { left: outer.left + px(cell, 'borderLeftWidth') + px(cell, 'paddingLeft'),
                right: outer.right - px(cell, 'borderRightWidth') - px(cell, 'paddingRight') },
      fieldLeft: field ? field.getBoundingClientRect().left : null,
    };
  }));
}

const near = (a, b) => Math.abs(a - b) < 0.5;

// Checks every editable drop-down of the page; `count` is how many it shows.
export async function assertEditableDropDownsFit(page, count) {
  const pairs = await measure(page);
  assert.equal(pairs.length, count, `editable drop-downs on ${page.url()}`);
  for (const pair of pairs) {
    const where = `drop-down ${pair.id} on ${page.url()}: ${JSON.stringify(pair)}`;
    assert.ok(near(pair.frame.left, pair.column.left) && near(pair.frame.right, pair.column.right),
              `one box as wide as its column, ${where}`);
    if (pair.fieldLeft !== null) assert.ok(near(pair.frame.left, pair.fieldLeft), `begins with its column, ${where}`);
    assert.ok(near(pair.select.right, pair.frame.right), `the arrow at the box's right end, ${where}`);
    // The select's arrow is 16 to 20 pixels wide: the input covers the select
    // up to it, inside the frame.
    const uncovered = pair.select.right - pair.input.right;
    assert.ok(uncovered >= 16 && uncovered <= 22, `the input stops at the arrow, ${where}`);
    assert.ok(pair.input.left >= pair.select.left && pair.input.left <= pair.select.left + 2, `input at the left, ${where}`);
    assert.ok(pair.input.top >= pair.select.top && pair.input.bottom <= pair.select.bottom, `input inside, ${where}`);
  }
}
