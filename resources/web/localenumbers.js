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
  if (Number.prototype.toFixed && typeof iNumberOfDigitsAfterDecimalPoint != 'undefined')
    s = dValue.toFixed(iNumberOfDigitsAfterDecimalPoint);
  else
    s = String(dValue);
  return s.replace('.', String(cDecimalCharacter));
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

function LLocaleFormatCurrencyToText(iAmount, bCurrencySymbol) {
  if (typeof bCurrencySymbol == 'undefined') bCurrencySymbol = true;
  var s = '';
  if (iAmount < 0) {
    s = '-';
    iAmount = -iAmount;
  }
  if (bCurrencySymbol && iCurrencyOrder == 0) s += szCurrencySymbol;
  var d = Math.pow(10, iCurrencyDigits);
  var fraction = Math.floor((iAmount + 0.5) % d);
  var whole = Math.floor((iAmount + 0.5) / d);
  var t = String(szThousandsSymbol);
  if (whole < 1000) {
    s += String(whole);
  } else if (whole < 1000000) {
    s += String(Math.floor(whole / 1000)) + t + String(whole % 1000).padLeft(3, '0');
  } else {
    s += String(Math.floor(whole / 1000000)) + t + String(Math.floor(whole / 1000) % 1000).padLeft(3, '0') + t +
         String(whole % 1000).padLeft(3, '0');
  }
  if (iCurrencyDigits > 0) s += String(cDecimalCharacter) + String(fraction).padLeft(iCurrencyDigits, '0');
  if (bCurrencySymbol && iCurrencyOrder == 1) s += szCurrencySymbol;
  return s;
}
