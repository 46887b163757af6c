// Numbers and money amounts in the business's own format. The page defines
// cDecimalCharacter, iCurrencyDigits, szCurrencySymbol, szThousandsSymbol,
// iCurrencyOrder (0 symbol first, 1 after) and, for quantities,
// iNumberOfDigitsAfterDecimalPoint. Amounts are integers in minor units.

if (!String.prototype.padLeft) {
  String.prototype.padLeft = function (totalWidth, paddingChar) {
    var s = String(this);
    while (s.length < totalWidth) s = paddingChar + s;
    return s;
  };
}

function LLocaleFormatFloatToText(dValue) {
  if (Math.floor(dValue) == dValue) return String(dValue);
  var s;
  if (typeof iNumberOfDigitsAfterDecimalPoint != 'undefined')
    s = LLocaleRoundedDecimalText(dValue, iNumberOfDigitsAfterDecimalPoint);
  else
    s = String(dValue);
  return s.replace('.', String(cDecimalCharacter));
}

// dValue with iDigits decimals ('.' as the decimal point), rounded halves
// away from zero on its decimal digits as the service rounds a quantity:
// on the shortest text that reads back as the number, so 1.005 (typed so,
// held as a double just below it) gives "1.01" at two decimals, where
// toFixed gives "1.00".
function LLocaleRoundedDecimalText(dValue, iDigits) {
  var s = String(Math.abs(dValue));
  if (s.indexOf('e') >= 0) s = Math.abs(dValue).toFixed(20);
  var at = s.indexOf('.');
  var whole = at < 0 ? s : s.substring(0, at);
  var fraction = at < 0 ? '' : s.substring(at + 1);
  var kept = '0' + whole + fraction.substring(0, iDigits);
  while (kept.length < 1 + whole.length + iDigits) kept += '0';
  if (fraction.length > iDigits && fraction.charAt(iDigits) >= '5') {
    var i = kept.length - 1;
    while (kept.charAt(i) == '9') { kept = kept.substring(0, i) + '0' + kept.substring(i + 1); --i; }
    kept = kept.substring(0, i) + String(Number(kept.charAt(i)) + 1) + kept.substring(i + 1);
  }
  var digits = kept.replace(/^0+(?=[0-9])/, '');
  while (digits.length <= iDigits) digits = '0' + digits;
  var out = digits.substring(0, digits.length - iDigits);
  if (iDigits > 0) out += '.' + digits.substring(digits.length - iDigits);
  return dValue < 0 && /[1-9]/.test(out) ? '-' + out : out;
}

function LLocaleFormatTextToFloat(szValue) {
  var s = String(szValue);
  var t = String(szThousandsSymbol);
  if (t.length > 0) s = s.split(t).join('');
  s = s.replace(String(cDecimalCharacter), '.');
  var d = parseFloat(s);
  return isNaN(d) ? 0 : d;
}

function LLocaleFormatTextToCurrency(szText) {
  var s = String(szText);
  var sym = String(szCurrencySymbol);
  if (sym.length > 0) s = s.replace(sym, '');
  var dec = String(cDecimalCharacter);
  var number = '';
  var bFraction = false;
  var nFraction = 0;
  for (var i = 0; i < s.length; ++i) {
    if (nFraction >= iCurrencyDigits + 1) break;
    var c = s.charAt(i);
    if (c == '-') {
      number += c;
    } else if (c >= '0' && c <= '9') {
      number += c;
      if (bFraction) ++nFraction;
    } else if (c == dec) {
      bFraction = true;
    }
  }
  var n = parseInt(number, 10);
  if (isNaN(n)) n = 0;
  for (; nFraction < iCurrencyDigits + 1; ++nFraction) n *= 10;
  return Math.floor(n / 10 + 0.5);
}

// Amounts and quantities typed by a person, read as the service reads them:
// digits with '.', ',', the decimal or the thousands character as separators,
// of which at most a grouping mark (between groups of three digits) and one
// decimal mark may appear. A text the service would not take as a number of
// this business ("12,50" where amounts are written "12.50", "abc", "1O.00",
// "1e20") reads as null, so that the page leaves it as typed for the service
// to refuse instead of rewriting it into another number.
function LLocaleIsDigit(c) { return c >= '0' && c <= '9'; }

function LLocaleGroupedByThousands(body, groupingMark, decimalMark, thousandsChar) {
  if (thousandsChar && groupingMark != thousandsChar) return false;
  var run = 0;
  var bFirst = true;
  var bLeadingZeros = true;
  for (var i = 0; i < body.length && !(decimalMark && body.charAt(i) == decimalMark); ++i) {
    var c = body.charAt(i);
    if (LLocaleIsDigit(c)) {
      if (bFirst && c != '0') bLeadingZeros = false;
      ++run;
      continue;
    }
    // A leading group of zeros is never a thousands grouping: "0.500" is a
    // half (read below as a plain number), never five hundred.
    if (bFirst ? (run < 1 || run > 3 || bLeadingZeros) : run != 3) return false;
    bFirst = false;
    run = 0;
  }
  return !bFirst && run == 3;
}

// The unsigned number body with the grouping marks removed and its decimal
// mark written as the business's; null when it is no number of the business.
function LLocaleNormalizeDigits(body) {
  var decimalChar = String(cDecimalCharacter).charAt(0);
  var thousandsChar = String(szThousandsSymbol).charAt(0);
  var decimalMark = '';
  var groupingMark = '';
  for (var i = 0; i < body.length; ++i) {
    var c = body.charAt(i);
    if (LLocaleIsDigit(c)) continue;
    var bSeparator = c == '.' || c == ',' || (decimalChar && c == decimalChar) || (thousandsChar && c == thousandsChar);
    if (!bSeparator) return null;
    if (!decimalMark && !groupingMark) {
      if (thousandsChar && c == thousandsChar) groupingMark = c; else decimalMark = c;
    } else if (decimalMark && !groupingMark) {
      groupingMark = decimalMark;
      decimalMark = c == groupingMark ? '' : c;
    } else if (groupingMark && !decimalMark) {
      if (c != groupingMark) decimalMark = c;
    } else {
      return null;
    }
  }
  if (decimalMark && decimalMark != '.' && decimalMark != ',' && decimalMark != decimalChar) return null;
  if (groupingMark && groupingMark != '.' && groupingMark != ',' && groupingMark != thousandsChar) return null;
  if (groupingMark && !LLocaleGroupedByThousands(body, groupingMark, decimalMark, thousandsChar)) return null;
  var out = '';
  for (var k = 0; k < body.length; ++k) {
    var d = body.charAt(k);
    if (groupingMark && d == groupingMark) continue;
    out += decimalMark && d == decimalMark ? (decimalChar || '.') : d;
  }
  return out;
}

// {negative, whole, fraction}: the digits of a typed number (after an
// optional sign), or null. An empty text, or a sign alone, is 0.
function LLocaleReadTypedNumber(szText) {
  var s = String(szText).replace(/^ +| +$/g, '');
  var bNegative = false;
  if (s.charAt(0) == '-') { bNegative = true; s = s.substring(1); }
  else if (s.charAt(0) == '+') s = s.substring(1);
  if (s.length > 0 && !/[0-9]/.test(s)) return null;
  var body = LLocaleNormalizeDigits(s);
  if (body === null) return null;
  var decimalChar = String(cDecimalCharacter).charAt(0) || '.';
  var at = body.indexOf(decimalChar);
  return {negative: bNegative, whole: at < 0 ? body : body.substring(0, at), fraction: at < 0 ? '' : body.substring(at + 1)};
}

// An amount as typed: {amount, digits} in minor units at digits (the
// currency's digits, or more when more were typed, up to 5), or null when the
// text is no amount of the business or one of 10^13 minor units or more.
function LLocaleReadEnteredAmount(szText) {
  var s = String(szText).replace(/^ +| +$/g, '');
  var sign = '';
  if (s.charAt(0) == '-' || s.charAt(0) == '+') { sign = s.charAt(0); s = s.substring(1); }
  var sym = String(szCurrencySymbol);
  if (sym.length > 0 && s.indexOf(sym) == 0) s = s.substring(sym.length);
  else if (sym.length > 0 && s.length >= sym.length && s.substring(s.length - sym.length) == sym)
    s = s.substring(0, s.length - sym.length);
  var number = LLocaleReadTypedNumber(s.replace(/^ +| +$/g, ''));
  if (number === null) return null;
  if (sign == '-') number.negative = true;
  var fraction = number.fraction.substring(0, 5);
  var digits = Math.max(iCurrencyDigits, fraction.length);
  var whole = number.whole.replace(/^0+/, '');
  // 10^13 minor units or more cannot be stored.
  if (whole.length + digits > 13) return null;
  while (fraction.length < digits) fraction += '0';
  var amount = Number(whole + fraction || '0');
  if (amount >= 10000000000000) return null;
  return {amount: number.negative ? -amount : amount, digits: digits};
}

// A plain number with at most one "." and no grouping, as every business
// also reads a quantity: "2.5" is two and a half even where "." groups
// thousands (and "2.5" is no such grouping). The same parts, or null.
function LLocaleReadPointNumber(szText) {
  var m = /^([-+]?)([0-9]*)(?:\.([0-9]*))?$/.exec(String(szText).replace(/^ +| +$/g, ''));
  if (!m || !/[0-9]/.test(m[2] + (m[3] || ''))) return null;
  return {negative: m[1] == '-', whole: m[2], fraction: m[3] || ''};
}

// A quantity as typed, or null when it is no number of the business or one
// of 10^13 or more.
function LLocaleReadEnteredQuantity(szText) {
  var number = LLocaleReadTypedNumber(szText);
  if (number === null) number = LLocaleReadPointNumber(szText);
  if (number === null) return null;
  var value = Number((number.whole || '0') + '.' + (number.fraction || '0'));
  if (!isFinite(value) || Math.abs(value) >= 10000000000000) return null;
  return number.negative ? -value : value;
}

// iDigits: the amount's digits when not the currency's.
function LLocaleFormatCurrencyToText(iAmount, bCurrencySymbol, iDigits) {
  if (typeof bCurrencySymbol == 'undefined') bCurrencySymbol = true;
  if (typeof iDigits == 'undefined') iDigits = iCurrencyDigits;
  var s = '';
  if (iAmount < 0) {
    s = '-';
    iAmount = -iAmount;
  }
  if (bCurrencySymbol && iCurrencyOrder == 0) s += szCurrencySymbol;
  var d = Math.pow(10, iDigits);
  var fraction = Math.floor((iAmount + 0.5) % d);
  var whole = String(Math.floor((iAmount + 0.5) / d));
  var t = String(szThousandsSymbol);
  // Groups of three from the right, as the service writes amounts.
  var grouped = '';
  while (whole.length > 3) {
    grouped = t + whole.substring(whole.length - 3) + grouped;
    whole = whole.substring(0, whole.length - 3);
  }
  s += whole + grouped;
  if (iDigits > 0) s += String(cDecimalCharacter) + String(fraction).padLeft(iDigits, '0');
  if (bCurrencySymbol && iCurrencyOrder == 1) s += szCurrencySymbol;
  return s;
}

// A box left by a person: what it holds is written again in the business's
// own form when it reads as a number, and left as typed when it does not, so
// that the service refuses it rather than taking another number. A pasted
// "2.5" thus stays two and a half in a business writing "2,5". Each returns
// what was read, or null.
function LLocaleTidyQuantityBox(input) {
  var read = LLocaleReadEnteredQuantity(input.value);
  if (read === null) return null;
  var text = LLocaleFormatFloatToText(read);
  // A quantity that rounds to nothing stays as typed, for the service to
  // refuse as too small rather than take as 0.
  if (read != 0 && !/[1-9]/.test(text)) return read;
  if (text != input.value) input.value = text;
  return read;
}

// bPositive: a negative amount is told and written without its sign.
function LLocaleTidyAmountBox(input, bPositive) {
  var read = LLocaleReadEnteredAmount(input.value);
  if (read === null) return null;
  if (bPositive && read.amount < 0) {
    alert('The value must be positive.');
    read.amount = -read.amount;
  }
  input.value = LLocaleFormatCurrencyToText(read.amount, true, read.digits);
  return read;
}

// A quantity times an amount, as the amount is written; empty when either
// text is no number of the business.
function LLocaleLineTotalText(szQuantity, szAmount) {
  var quantity = LLocaleReadEnteredQuantity(szQuantity);
  var amount = LLocaleReadEnteredAmount(szAmount);
  if (quantity === null || amount === null) return '';
  return LLocaleFormatCurrencyToText(Math.floor(quantity * amount.amount + 0.5), true, amount.digits);
}
