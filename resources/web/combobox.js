// Editable drop-downs: createEditableSelect(input, list) keeps the text box
// as it is (the user may still type any value) and adds an arrow button
// beside it that opens the choices: the texts of list when given (texts that
// may hold ";"), else those named by the input's selectBoxOptions attribute
// (separated by ";"). Picking a choice puts it into the box exactly as it is
// and fires the box's change event.
function createEditableSelect(input, list) {
  if (!input || input.getAttribute('data-combo') == 'on') return;
  input.setAttribute('data-combo', 'on');
  var choices = (Array.isArray(list) ? list.map(String) : (input.getAttribute('selectBoxOptions') || '').split(';'))
      .filter(function(text) { return text.length > 0; });

  var wrapper = document.createElement('span');
  wrapper.className = 'comboboxwrapper';
  input.parentNode.insertBefore(wrapper, input);
  wrapper.appendChild(input);
  input.className = (input.className ? input.className + ' ' : '') + 'comboboxinput';

  var arrow = document.createElement('img');
  arrow.src = 'select_arrow.gif';
  arrow.className = 'comboboxarrow';
  arrow.alt = '';
  arrow.width = 17;
  arrow.height = 20;
  wrapper.appendChild(arrow);

  var list = document.createElement('div');
  list.className = 'comboboxlist';
  list.style.display = 'none';
  wrapper.appendChild(list);

  function close() {
    list.style.display = 'none';
    arrow.src = 'select_arrow.gif';
  }

  function pick(text) {
    input.value = text;
    close();
    var changed = document.createEvent('HTMLEvents');
    changed.initEvent('change', true, false);
    input.dispatchEvent(changed);
    input.focus();
  }

  choices.forEach(function(text) {
    var row = document.createElement('div');
    row.className = 'comboboxitem';
    row.textContent = text;
    row.onmousedown = function(e) {
      e.preventDefault();
      pick(text);
    };
    list.appendChild(row);
  });

  arrow.onmouseover = function() {
    if (list.style.display == 'none') arrow.src = 'select_arrow_over.gif';
  };
  arrow.onmouseout = function() {
    if (list.style.display == 'none') arrow.src = 'select_arrow.gif';
  };
  arrow.onclick = function() {
    if (input.disabled || input.readOnly || choices.length == 0) return;
    if (list.style.display == 'none') {
      list.style.display = 'block';
      arrow.src = 'select_arrow_down.gif';
    } else {
      close();
    }
  };
  input.addEventListener('keydown', function(e) {
    if (e.key == 'Escape') close();
  });
  document.addEventListener('mousedown', function(e) {
    if (!wrapper.contains(e.target)) close();
  });
}
