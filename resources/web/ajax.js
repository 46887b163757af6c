// The AJAX side of the browser pages: calls a page with URL-encoded
// parameters and runs the JavaScript it answers.

// Sends the parameters to the page by POST and hands the answer's text to
// onReturn. onError gets the status (0 when the connection failed), onTimeout
// is called when timeoutMs passed without an answer.
function SimpleAjaxCall(page, params, onReturn, onError, onTimeout, timeoutMs) {
  var xhr = new XMLHttpRequest();
  xhr.open('POST', page, true);
  xhr.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');
  if (timeoutMs) xhr.timeout = timeoutMs;
  xhr.onload = function() {
    if (xhr.status >= 200 && xhr.status < 300) {
      if (onReturn) onReturn(xhr.responseText);
    } else if (onError) {
      onError(xhr.status, xhr.responseText);
    }
  };
  xhr.onerror = function() { if (onError) onError(0, ''); };
  xhr.ontimeout = function() {
    if (onTimeout) onTimeout();
    else if (onError) onError(0, '');
  };
  xhr.send(params);
  return xhr;
}

// The value a control submits, or null when it submits nothing.
function AjaxControlValue(el) {
  if (!el || el.disabled) return null;
  var type = (el.type || '').toLowerCase();
  if (type == 'submit' || type == 'button' || type == 'reset' || type == 'file' || type == 'image') return null;
  if ((type == 'checkbox' || type == 'radio') && !el.checked) return null;
  if (type == 'select-multiple') {
    var values = [];
    for (var i = 0; i < el.options.length; i++) {
      if (el.options[i].selected) values.push(el.options[i].value);
    }
    return values.join(',');
  }
  return el.value == null ? '' : String(el.value);
}

// The form's controls as "name=value&" pairs, URL-encoded.
function GetParams(formId) {
  var form = document.getElementById(formId);
  var out = '';
  if (!form) return out;
  for (var i = 0; i < form.elements.length; i++) {
    var el = form.elements[i];
    if (!el.name) continue;
    var value = AjaxControlValue(el);
    if (value === null) continue;
    out += encodeURIComponent(el.name) + '=' + encodeURIComponent(value) + '&';
  }
  return out;
}

// One control as "name=value" (its id when it has no name), "" when it
// submits nothing.
function GetArg(el) {
  var value = AjaxControlValue(el);
  if (value === null) return '';
  var name = el.name || el.id;
  if (!name) return '';
  return encodeURIComponent(name) + '=' + encodeURIComponent(value);
}

// Runs the JavaScript answer of a control call or a form submit.
function HandleAjaxJSReturn(text) {
  if (!text) return;
  try {
    (0, eval)(text);
  } catch (e) {
    if (window.console) console.error('Answer failed: ' + e);
  }
}
