// Upload forms: the form posts into the hidden frame uploadIFrame while the
// page polls "uploadProgress" for the bytes that arrived and draws a bar.
var uploadId = 0;
var uploadActive = false;
var uploadTimer = null;
var uploadBar = null;
var uploadAction = null;

function UploadProgressBox() {
  if (uploadBar) return uploadBar;
  var box = document.createElement('div');
  box.id = 'uploadProgress';
  box.className = 'uploadprogress';
  var outer = document.createElement('div');
  outer.className = 'uploadbarouter';
  var inner = document.createElement('div');
  inner.id = 'uploadProgressBar';
  inner.className = 'uploadbarinner';
  inner.style.width = '0%';
  outer.appendChild(inner);
  var text = document.createElement('div');
  text.id = 'uploadProgressText';
  text.className = 'uploadtext';
  box.appendChild(outer);
  box.appendChild(text);
  var container = document.getElementById('dialogcontainer');
  if (container && container.parentNode) {
    container.parentNode.insertBefore(box, container.nextSibling);
  } else {
    document.body.appendChild(box);
  }
  uploadBar = box;
  return box;
}

function ShowUploadProgress(bytesRead, totalBytes) {
  UploadProgressBox();
  var percent = totalBytes > 0 ? Math.min(100, Math.round(bytesRead * 100 / totalBytes)) : 0;
  document.getElementById('uploadProgressBar').style.width = percent + '%';
  document.getElementById('uploadProgressText').textContent =
      Math.round(bytesRead / 1024) + ' KB of ' + Math.round(totalBytes / 1024) + ' KB (' + percent + '%)';
  var box = document.getElementById('uploadProgress');
  box.setAttribute('data-bytes', String(bytesRead));
  box.setAttribute('data-total', String(totalBytes));
  ShowPageProgressBars(true, percent);
}

// Bars a page placed itself (ProgressBar, keyed by control id) follow too.
function ShowPageProgressBars(bShow, percent) {
  if (typeof ProgressBar == 'undefined' || !ProgressBar) return;
  for (var k in ProgressBar) {
    ProgressBar[k].ShowBar(bShow);
    if (bShow) ProgressBar[k].UpdateBar(percent);
  }
}

function PollUploadProgress() {
  if (!uploadActive) return;
  SimpleAjaxCall('uploadProgress', 'uBrowserID=' + uploadId, function(text) {
    if (!uploadActive) return;
    var doc = new DOMParser().parseFromString(text, 'text/xml');
    var read = doc.getElementsByTagName('bytesRead')[0];
    var total = doc.getElementsByTagName('totalBytes')[0];
    if (read && total) ShowUploadProgress(parseInt(read.textContent, 10) || 0, parseInt(total.textContent, 10) || 0);
    uploadTimer = setTimeout(PollUploadProgress, 300);
  }, function() {
    uploadTimer = setTimeout(PollUploadProgress, 1000);
  });
}

// The form's onsubmit: sends the form into the hidden frame under a new
// upload id (with the form token in the address, checked before the body is
// read) and starts polling. Returns true so that the browser posts the form.
function startUpload() {
  var form = document.getElementById('dialogform');
  if (!form) return false;
  if (uploadAction === null) uploadAction = form.getAttribute('action');
  uploadId = Math.floor(Math.random() * 2000000000) + 1;
  var address = uploadAction + '?uBrowserID=' + uploadId;
  var token = form.elements['csrftoken'];
  if (token) address += '&csrftoken=' + encodeURIComponent(token.value);
  form.setAttribute('action', address);
  uploadActive = true;
  ShowUploadProgress(0, 0);
  if (uploadTimer) clearTimeout(uploadTimer);
  uploadTimer = setTimeout(PollUploadProgress, 200);
  // Disabled after the form data was taken, so the pressed button still
  // counts; the button that cancels the upload stays usable.
  setTimeout(function() {
    if (!uploadActive) return;
    var submits = document.getElementsByName('submit');
    for (var i = 0; i < submits.length; i++) {
      var click = submits[i].getAttribute('onclick') || '';
      if (click.indexOf('cancelUpload') < 0) submits[i].disabled = true;
    }
  }, 0);
  return true;
}

function StopUploadPolling() {
  uploadActive = false;
  if (uploadTimer) clearTimeout(uploadTimer);
  uploadTimer = null;
}

// The frame's onload: the answer of the upload is JavaScript, run here.
function uploadDone() {
  if (!uploadActive) return;
  StopUploadPolling();
  var frame = document.getElementById('uploadIFrame');
  var text = '';
  try {
    var doc = frame.contentDocument || frame.contentWindow.document;
    if (doc && doc.body) text = doc.body.textContent || '';
  } catch (e) {
    text = '';
  }
  var box = document.getElementById('uploadProgress');
  if (box) {
    var total = parseInt(box.getAttribute('data-total') || '0', 10);
    if (total > 0) ShowUploadProgress(total, total);
  }
  if (window.DisableSubmits) DisableSubmits(false);
  HandleAjaxJSReturn(text);
}

// Stops a running upload; the chosen files are cleared so that the Cancel
// submit that follows does not send them again.
function cancelUpload() {
  var form = document.getElementById('dialogform');
  if (form) {
    for (var i = 0; i < form.elements.length; i++) {
      if ((form.elements[i].type || '').toLowerCase() == 'file') form.elements[i].value = '';
    }
  }
  if (!uploadActive) return;
  StopUploadPolling();
  var frame = document.getElementById('uploadIFrame');
  try { frame.contentWindow.stop(); } catch (e) {}
  if (uploadBar && uploadBar.parentNode) uploadBar.parentNode.removeChild(uploadBar);
  uploadBar = null;
  ShowPageProgressBars(false, 0);
  if (window.DisableSubmits) DisableSubmits(false);
}
