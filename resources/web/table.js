// Sorts list tables (class hltbl) in the browser when a header marked
// data-sort='true' is clicked: by the cells' data-order texts, ignoring case,
// keeping rows of a lower data-group first. The table's data-sortcolumn and
// data-asc hold the current order; clicking the current column reverses it.
(function() {
  function isHidden(cell) {
    return cell.style && cell.style.display == 'none';
  }

  // The column index of the n-th visible header cell.
  function columnOfHeader(table, n) {
    var body = table.tBodies[0];
    var widest = null;
    for (var r = 0; body && r < body.rows.length; r++) {
      if (!widest || body.rows[r].cells.length > widest.cells.length) widest = body.rows[r];
    }
    if (!widest) return n;
    var visible = -1;
    for (var c = 0; c < widest.cells.length; c++) {
      if (isHidden(widest.cells[c])) continue;
      if (++visible == n) return c;
    }
    return n;
  }

  function keyOf(row, column) {
    var cell = row.cells[column];
    if (!cell) return null;
    var key = cell.getAttribute('data-order');
    if (key === null) key = cell.textContent || '';
    return key.toLowerCase();
  }

  function groupOf(row) {
    return parseInt(row.getAttribute('data-group') || '0', 10);
  }

  function sortTable(table, column, ascending) {
    var body = table.tBodies[0];
    if (!body) return;
    var rows = [];
    for (var r = 0; r < body.rows.length; r++) rows.push(body.rows[r]);
    // The "no items" row carries no keys and stays alone.
    if (rows.length < 2) return;
    rows.sort(function(a, b) {
      var ga = groupOf(a), gb = groupOf(b);
      if (ga != gb) return ga < gb ? -1 : 1;
      var ka = keyOf(a, column), kb = keyOf(b, column);
      if (ka === kb) return 0;
      if (ka === null) return -1;
      if (kb === null) return 1;
      var order = ka < kb ? -1 : 1;
      return ascending ? order : -order;
    });
    for (var i = 0; i < rows.length; i++) body.appendChild(rows[i]);
    table.setAttribute('data-sortcolumn', String(column));
    table.setAttribute('data-asc', ascending ? '1' : '0');
  }

  function attach(table) {
    var headers = table.tHead ? table.tHead.rows[0].cells : [];
    for (var h = 0; h < headers.length; h++) {
      if (headers[h].getAttribute('data-sort') != 'true') continue;
      (function(index, th) {
        th.addEventListener('click', function() {
          var column = columnOfHeader(table, index);
          var current = parseInt(table.getAttribute('data-sortcolumn') || '-1', 10);
          var ascending = true;
          if (current == column) ascending = table.getAttribute('data-asc') != '1';
          sortTable(table, column, ascending);
        });
      })(h, headers[h]);
    }
  }

  function attachAll() {
    var tables = document.querySelectorAll('table.hltbl');
    for (var t = 0; t < tables.length; t++) attach(tables[t]);
  }

  if (document.readyState == 'loading') {
    document.addEventListener('DOMContentLoaded', attachAll);
  } else {
    attachAll();
  }
  window.SortHtmlTable = sortTable;
})();
