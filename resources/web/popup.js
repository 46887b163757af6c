// A floating box placed below an element, closed by a click outside it or
// by Escape. One popup is open at a time.
var currentPopup = null;

function ClosePopup() {
  if (!currentPopup) return;
  if (currentPopup.parentNode) currentPopup.parentNode.removeChild(currentPopup);
  currentPopup = null;
  document.removeEventListener('mousedown', PopupOutsideClick, true);
  document.removeEventListener('keydown', PopupKey, true);
}

function PopupOutsideClick(e) {
  if (currentPopup && !currentPopup.contains(e.target)) ClosePopup();
}

function PopupKey(e) {
  if (e.key == 'Escape' || e.keyCode == 27) ClosePopup();
}

// Opens box (an element not yet in the page) under anchor.
function OpenPopup(box, anchor) {
  ClosePopup();
  var place = typeof getOffset == 'function' ? getOffset(anchor) : {top: anchor.offsetTop, left: anchor.offsetLeft};
  box.style.position = 'absolute';
  box.style.top = (place.top + anchor.offsetHeight + 2) + 'px';
  box.style.left = place.left + 'px';
  box.style.zIndex = 1000;
  document.body.appendChild(box);
  currentPopup = box;
  setTimeout(function() {
    document.addEventListener('mousedown', PopupOutsideClick, true);
    document.addEventListener('keydown', PopupKey, true);
  }, 0);
  return box;
}
