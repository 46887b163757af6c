// Helpers of the date and time controls of a form.

// True when the text is empty or a date YYYY-MM-DD, optionally followed by a
// blank and a time HH:MM or HH:MM:SS.
function IsValidDateTimeText(text) {
  if (!text) return true;
  var m = /^\s*(\d{4})-(\d{1,2})-(\d{1,2})(\s+(\d{1,2}):(\d{2})(:(\d{2}))?)?\s*$/.exec(text);
  if (!m) return false;
  var year = parseInt(m[1], 10), month = parseInt(m[2], 10), day = parseInt(m[3], 10);
  if (month < 1 || month > 12 || day < 1 || day > new Date(year, month, 0).getDate()) return false;
  if (m[4]) {
    if (parseInt(m[5], 10) > 23 || parseInt(m[6], 10) > 59) return false;
    if (m[8] && parseInt(m[8], 10) > 59) return false;
  }
  return true;
}

// The browser's offset from UTC in minutes, as the forms send it.
function BrowserTimezoneOffset() {
  return (new Date()).getTimezoneOffset();
}
