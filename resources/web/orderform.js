// The purchase order form in the browser: rows are added and removed, an item
// code or description fills the rest of its row, numbers are kept in the
// business's format (localenumbers.js and the page's variables), and the
// subtotal, tax and total lines follow every change (the server computes
// them from the rows as they stand). A number is rewritten only when it reads
// as the service reads it; anything else stays as typed, for Record to refuse.
var IDROWBASE = 2000;
var IDSPERROW = 5;

String.prototype.padLeft = function(totalWidth, paddingChar) {
  var text = this.toString();
  while (text.length < totalWidth) text = paddingChar + text;
  return text;
};

function trimAll(s) { return String(s).replace(/^\s+|\s+$/g, ''); }

function findTable() { return document.getElementsByClassName('hltbl')[0]; }

function escapeHTML(s) {
  return String(s).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/'/g, '&#39;');
}

// What a row's line total shows while the service does not read the row as
// a line (Record refuses it, so the totals leave it out).
var kNotRead = 'Not read';

// bases: the row base of each line the request sent, in its order.
function UpdateTotalInfo(reply, bases) {
  for (var n = 1; n <= 5; ++n) {
    var row = document.getElementById('text' + n);
    if (row) { row.style.visibility = 'hidden'; row.innerHTML = ''; }
  }
  var unread = [];
  var pairs = String(reply).split('&');
  for (var i = 0; i < pairs.length; ++i) {
    var at = pairs[i].indexOf('=');
    if (at < 0) continue;
    var name = trimAll(pairs[i].substring(0, at));
    if (name == 'unread') {
      unread = pairs[i].substring(at + 1).split(',').map(Number);
      continue;
    }
    if (!/^text[1-5]$/.test(name)) continue;
    var target = document.getElementById(name);
    if (!target) continue;
    var bold = document.createElement('b');
    bold.textContent = pairs[i].substring(at + 1);
    target.appendChild(bold);
    target.style.visibility = 'visible';
  }
  if (bases) showLinesRead(bases, unread);
}

// Marks the lines the totals left out as not read; a line read again gets
// its line total back.
function showLinesRead(bases, unread) {
  for (var k = 0; k < bases.length; ++k) {
    var quantity = document.getElementById(String(bases[k] + 1));
    var total = quantity ? lineTotalInput(quantity) : null;
    if (!total) continue;
    if (unread.indexOf(k) >= 0) {
      total.value = kNotRead;
      total.className = 'notread';
      total.style.color = '#a00000';
      total.title = 'This line is not counted in the totals: Record refuses its quantity or unit value.';
    } else if (total.className == 'notread') {
      total.className = '';
      total.style.color = '';
      total.title = '';
      setLineTotal(quantity);
    }
  }
}

function doOnLoad() {
  if (typeof nPriviligies != 'undefined' && nPriviligies == 3) {
    var inputs = document.getElementsByTagName('input');
    for (var i = 0; i < inputs.length; ++i) if (inputs[i].value == 'Record') inputs[i].disabled = true;
  }
  if (typeof EvOnLoad == 'function') EvOnLoad();
}
window.addEventListener('load', doOnLoad);

// The row's control of offset k (1 quantity ... 5 unit value) from any of its controls.
function rowControl(input, k) {
  var base = Math.floor((Number(input.id) - IDROWBASE - 1) / IDSPERROW) * IDSPERROW + IDROWBASE;
  return document.getElementById(String(base + k));
}
function rowCells(input) {
  var row = input;
  while (row && row.tagName != 'TR') row = row.parentNode;
  return row ? row.getElementsByTagName('input') : [];
}
function lineTotalInput(input) { var r = rowCells(input); return r.length > 5 ? r[r.length - 2] : null; }
function measureInput(input) { var r = rowCells(input); return r.length > 5 ? r[r.length - 1] : null; }

// The codes (column 0) or descriptions (1) of the items, exactly as they
// are: the choices of a row's editable drop-downs. A code may hold any
// character, ";" and "&" included, so the choices are handed over as a list
// rather than read back from a ";"-separated attribute.
function itemChoices(column) {
  var texts = [];
  for (var i = 0; i < aItems.length; ++i) texts.push(decodeURIComponent(aItems[i][column]));
  return texts;
}

function optionsOf(column) {
  return itemChoices(column).map(escapeHTML).join(';');
}

function doAddRow() {
  var table = findTable();
  if (!table) return;
  var body = table.tBodies.length ? table.tBodies[table.tBodies.length - 1] : table;
  for (var r = table.rows.length - 1; r >= 1; --r) {
    if (table.rows[r].textContent.indexOf('There are no items in this list') >= 0) table.deleteRow(r);
  }
  var base = IDROWBASE + IDSPERROW * (table.rows.length - 1);
  var row = body.insertRow(-1);
  var zero = LLocaleFormatCurrencyToText(0);
  var cell = row.insertCell(-1);
  cell.innerHTML = "<input id='" + (base + 1) + "' name='" + (base + 1) + "' size=10 value='1' " +
      "onchange='doQtyChange(this);' onblur='doQtyChange(this);'>";
  cell = row.insertCell(-1);
  cell.innerHTML = "<input id='" + (base + 2) + "' name='" + (base + 2) + "' style='width:125px' " +
      "onchange='doItemChange(this);' onblur='doItemChange(this);'>";
  cell.firstChild.setAttribute('selectBoxOptions', optionsOf(0));
  cell = row.insertCell(-1);
  cell.innerHTML = "<input id='" + (base + 3) + "' name='" + (base + 3) + "' style='width:125px' " +
      "onchange='doItemDesChange(this);' onblur='doItemDesChange(this);'>";
  cell.firstChild.setAttribute('selectBoxOptions', optionsOf(1));
  cell = row.insertCell(-1);
  var select = document.createElement('select');
  select.id = String(base + 4);
  select.name = String(base + 4);
  for (var t = 0; t < aItemTax.length; ++t) {
    var option = document.createElement('option');
    option.value = t + '$' + aItemTax[t];
    option.textContent = aItemTax[t];
    select.appendChild(option);
  }
  select.selectedIndex = 0;
  select.onchange = generateRequestTax;
  select.onblur = generateRequestTax;
  cell.appendChild(select);
  cell = row.insertCell(-1);
  cell.innerHTML = "<input id='" + (base + 5) + "' name='" + (base + 5) + "' size=10 " +
      "onchange='doUnitValueChange(this);'>";
  cell.firstChild.value = zero;
  cell = row.insertCell(-1);
  cell.innerHTML = "<input size=10 readonly>";
  cell.firstChild.value = zero;
  cell = row.insertCell(-1);
  cell.innerHTML = "<input size=5 readonly>";
  cell = row.insertCell(-1);
  cell.innerHTML = "<img height=16 width=16 src='trash.gif' border=0 onclick='doDeleteRow(this);'>";
  createEditableSelect(document.getElementById(String(base + 2)), itemChoices(0));
  createEditableSelect(document.getElementById(String(base + 3)), itemChoices(1));
  var count = document.getElementById('rowscount');
  count.value = Number(count.value) + 1;
  var next = document.getElementById('rowbase');
  next.value = Number(next.value) + IDSPERROW;
  generateRequestTax();
}

function doDeleteRow(icon) {
  if (!confirm('Are you sure you want to remove this item from the order?')) return;
  var row = icon;
  while (row && row.tagName != 'TR') row = row.parentNode;
  var inputs = row.getElementsByTagName('input');
  if (inputs.length) inputs[0].value = 'del';
  row.style.display = 'none';
  generateRequestTax();
}

function fillFromItem(input, i) {
  rowControl(input, 2).value = decodeURIComponent(aItems[i][0]);
  rowControl(input, 3).value = decodeURIComponent(aItems[i][1]);
  var tax = rowControl(input, 4);
  if (tax) tax.selectedIndex = Number(aItems[i][3]);
  rowControl(input, 5).value = aItems[i][2];
  var measure = measureInput(input);
  if (measure) measure.value = decodeURIComponent(aItems[i][4]);
  setLineTotal(input);
  generateRequestTax();
}

function findItem(column, text) {
  for (var i = 0; i < aItems.length; ++i) if (decodeURIComponent(aItems[i][column]) == text) return i;
  return -1;
}
function doItemChange(input) { var i = findItem(0, input.value); if (i >= 0) fillFromItem(input, i); }
function doItemDesChange(input) { var i = findItem(1, input.value); if (i >= 0) fillFromItem(input, i); }

// The line total of a row whose quantity and unit value both read as
// numbers; empty otherwise.
function setLineTotal(input) {
  var total = lineTotalInput(input);
  if (total) total.value = LLocaleLineTotalText(rowControl(input, 1).value, rowControl(input, 5).value);
}

function doUnitValueChange(input) {
  LLocaleTidyAmountBox(rowControl(input, 5), true);
  setLineTotal(input);
  generateRequestTax();
}

function doQtyChange(input) {
  var quantity = rowControl(input, 1);
  if (quantity.value == 'del') return;
  LLocaleTidyQuantityBox(quantity);
  doUnitValueChange(input);
}

// The unit value sent for the live totals: without the currency symbol when
// it reads as an amount, else as typed.
function unitValueForTotals(text) {
  var read = LLocaleReadEnteredAmount(text);
  return read === null ? text : LLocaleFormatCurrencyToText(read.amount, false, read.digits);
}

// Replies to the totals and location requests can arrive in any order (the
// service answers each connection on its own thread); only the reply to the
// newest request may change the page, or an older total would stay shown.
var nTotalsRequest = 0;
var nLocationRequest = 0;

function generateRequestTax() {
  var body = 'reservedpara=0';
  var k = 0;
  var bases = [];
  var rows = Number(document.getElementById('rowscount').value);
  for (var r = 0; r < rows; ++r) {
    var base = IDROWBASE + IDSPERROW * r;
    var quantity = document.getElementById(String(base + 1));
    if (!quantity || quantity.value == 'del') continue;
    var unit = document.getElementById(String(base + 5));
    var tax = document.getElementById(String(base + 4));
    body += '&Qty' + k + '=' + encodeURIComponent(quantity.value) + '&UnitValue' + k + '=' +
        encodeURIComponent(unitValueForTotals(unit.value)) +
        '&TaxIndex' + k + '=' + (tax ? tax.selectedIndex : 0);
    bases.push(base);
    ++k;
  }
  var request = new XMLHttpRequest();
  var sequence = ++nTotalsRequest;
  request.onreadystatechange = function() {
    if (request.readyState == 4 && request.status == 200 && sequence == nTotalsRequest) {
      UpdateTotalInfo(request.responseText, bases);
    }
  };
  var taxSelect = document.getElementsByName('104')[0];
  request.open('POST', 'ocbtaxtselchange?cbtax=' + (taxSelect ? taxSelect.selectedIndex : 0), true);
  request.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
  request.send(body);
}

function doSupplierChange(id) {
  var select = document.getElementById(String(id));
  var input = select ? select.parentNode.getElementsByTagName('input')[0] : null;
  if (select && input && select.selectedIndex >= 0) input.value = select.options[select.selectedIndex].text;
}
function onSupplierEditChange(id) { return document.getElementById(String(id)); }

function doChangeLocation(select) {
  var request = new XMLHttpRequest();
  var sequence = ++nLocationRequest;
  request.onreadystatechange = function() {
    if (request.readyState == 4 && request.status == 200 && sequence == nLocationRequest &&
        request.responseText.length > 0) {
      document.getElementById('107').value = trimAll(request.responseText);
    }
  };
  request.open('GET', 'orderchangeloc?location=' + encodeURIComponent(select.options[select.selectedIndex].text), true);
  request.send(null);
}
