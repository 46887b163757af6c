// The calendar of the date fields: NewCalendar(event, id) opens it at the
// date button and writes the chosen day as YYYY-MM-DD into the control with
// that id. Month and weekday names come from the page (aMonthNames,
// aWeekDayNames, aSelectDate, aTodayIs).
function CalendarPad(n) { return n < 10 ? '0' + n : String(n); }

function CalendarIso(date) {
  return date.getFullYear() + '-' + CalendarPad(date.getMonth() + 1) + '-' + CalendarPad(date.getDate());
}

// The control's date, or today when it holds none.
function CalendarStartDate(text) {
  var m = /^\s*(\d{4})-(\d{1,2})-(\d{1,2})/.exec(text || '');
  if (m) {
    var d = new Date(parseInt(m[1], 10), parseInt(m[2], 10) - 1, parseInt(m[3], 10), 12);
    if (!isNaN(d.getTime())) return d;
  }
  return new Date();
}

function CalendarRender(box, input, year, month) {
  while (box.firstChild) box.removeChild(box.firstChild);
  var months = window.aMonthNames || ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August',
                                      'September', 'October', 'November', 'December'];
  var days = window.aWeekDayNames || ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];
  var head = document.createElement('div');
  head.className = 'calhead';
  var prev = document.createElement('button');
  prev.type = 'button';
  prev.textContent = '<';
  prev.onclick = function() { CalendarRender(box, input, month == 0 ? year - 1 : year, (month + 11) % 12); };
  var next = document.createElement('button');
  next.type = 'button';
  next.textContent = '>';
  next.onclick = function() { CalendarRender(box, input, month == 11 ? year + 1 : year, (month + 1) % 12); };
  var title = document.createElement('span');
  title.className = 'caltitle';
  title.textContent = months[month] + ' ' + year;
  head.appendChild(prev);
  head.appendChild(title);
  head.appendChild(next);
  box.appendChild(head);
  var caption = document.createElement('div');
  caption.className = 'calcaption';
  caption.textContent = window.aSelectDate || 'Select Date';
  box.appendChild(caption);
  var table = document.createElement('table');
  table.className = 'caltable';
  var row = table.insertRow(-1);
  for (var i = 0; i < 7; i++) {
    var th = document.createElement('th');
    th.textContent = days[i];
    row.appendChild(th);
  }
  var first = new Date(year, month, 1, 12);
  var offset = (first.getDay() + 6) % 7;  // weeks start on Monday
  var count = new Date(year, month + 1, 0, 12).getDate();
  var today = CalendarIso(new Date());
  row = table.insertRow(-1);
  for (var blank = 0; blank < offset; blank++) row.insertCell(-1);
  for (var day = 1; day <= count; day++) {
    if (row.cells.length == 7) row = table.insertRow(-1);
    var cell = row.insertCell(-1);
    var iso = year + '-' + CalendarPad(month + 1) + '-' + CalendarPad(day);
    cell.textContent = String(day);
    cell.className = iso == today ? 'calday caltoday' : 'calday';
    cell.setAttribute('data-date', iso);
    cell.onclick = function() {
      input.value = this.getAttribute('data-date');
      if (typeof input.onchange == 'function') input.onchange();
      ClosePopup();
    };
  }
  box.appendChild(table);
  var foot = document.createElement('div');
  foot.className = 'calfoot';
  foot.textContent = (window.aTodayIs || 'Today is') + ' ' + today;
  box.appendChild(foot);
}

function NewCalendar(event, id) {
  var input = document.getElementById(String(id));
  if (!input) return false;
  var anchor = (event && (event.currentTarget || event.target || event.srcElement)) || input;
  var start = CalendarStartDate(input.value);
  var box = document.createElement('div');
  box.className = 'calendar';
  box.id = 'calendar' + id;
  CalendarRender(box, input, start.getFullYear(), start.getMonth());
  OpenPopup(box, anchor);
  return false;
}
