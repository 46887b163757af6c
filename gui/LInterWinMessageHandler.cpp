/*
 * Routes messages to the handler registered for a window, found by that window's current view. One
 * mutex guards the registry, which any thread may search, while handlers run on the main thread. A
 * send from another thread posts the delivery to the main loop and blocks until it has run. The
 * lookup is repeated at delivery, since the registration may have changed in the meantime.
 */
#include "gui/LInterWinMessageHandler.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "foundation/LMainLoop.h"
#include "gui/LWindow.h"
#include "gui/cocoa/LWindowViewMethods.h"

namespace {

struct Entry {
  LWindow* pWindow;
  LInterWinMessageHandler* pHandler;
};

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}
std::vector<Entry>& Registry() {
  static std::vector<Entry> entries;
  return entries;
}

// Runs on the main thread: the handler registered for view now, if any and
// if its window is still alive.
void Deliver(QWidget* view, u32 message, u64 data1, u64 data2) {
  LInterWinMessageHandler* handler = nullptr;
  LWindow* window = nullptr;
  {
    // The lock covers only the search. The handler runs after its release, because it may itself
    // register or send, and locking this mutex twice on one thread is not allowed.
    std::lock_guard<std::mutex> guard(RegistryLock());
    for (const Entry& e : Registry()) {
      if (e.pWindow && e.pWindow->View() == view) {
        handler = e.pHandler;
        window = e.pWindow;
        break;
      }
    }
  }
  if (!handler || !window->IsCreated() || message == 0xFFFFFFFFu) return;
  handler->OnInterWinMessage(message, data1, data2);
}

}  // namespace

LInterWinMessageHandler::~LInterWinMessageHandler() {
  std::lock_guard<std::mutex> guard(RegistryLock());
  auto& entries = Registry();
  // One handler may be entered for several windows, so every entry that names it goes.
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.pHandler == this; }),
                entries.end());
}

void LInterWinMessageHandler::Register(LInterWinMessageHandler* handler, LWindow* window, i32 id) {
  if (id < 0 || !handler) return;
  handler->pWindow = window;
  std::lock_guard<std::mutex> guard(RegistryLock());
  for (Entry& e : Registry()) {
    // The window is the key: a second registration replaces the handler and adds no second entry.
    if (e.pWindow == window) {
      e.pHandler = handler;
      return;
    }
  }
  Registry().push_back({window, handler});
}

bool LIsInterWinMessageReceiver(QWidget* view) {
  if (!view) return false;
  std::lock_guard<std::mutex> guard(RegistryLock());
  for (const Entry& e : Registry()) {
    if (e.pWindow && e.pWindow->View() == view) return true;
  }
  return false;
}

bool LSendInterWinMessage(QWidget* view, u32 message, u64 data1, u64 data2) {
  if (!view) return false;
  if (message == 0xFFFFFFFFu) {
    LWindow* window = LWindowFromView(view);
    if (!window) return false;
    // Only the low 32 bits of data1 and data2 travel on this path.
    LWindowSpecific::SendCommandExtraDetail(i32(u32(data1)), i32(u32(data2)), window);
    return true;
  }
  if (!LIsInterWinMessageReceiver(view)) return false;
  // Posting and then waiting on the main thread would block the very loop that has to deliver.
  if (LIsMainThread()) {
    Deliver(view, message, data1, data2);
    return true;
  }
  LMainLoop* loop = LGetMainLoop();
  if (!loop) return false;
  // Waits for the main thread to handle it, as a synchronous send does.
  struct Done {
    std::mutex lock;
    std::condition_variable cv;
    bool bDone = false;
  };
  // Shared by the sender and the posted task, so it lasts until both are finished with it.
  auto done = std::make_shared<Done>();
  loop->Post([=] {
    Deliver(view, message, data1, data2);
    std::lock_guard<std::mutex> guard(done->lock);
    done->bDone = true;
    done->cv.notify_all();
  });
  std::unique_lock<std::mutex> guard(done->lock);
  // The flag covers a delivery that finished before the wait began, and spurious wake-ups. The
  // caller must hold no lock the handler needs.
  done->cv.wait(guard, [&] { return done->bDone; });
  return true;
}

bool LSendInterWinMessageForward(QWidget* view, u32 message, u64 data1, u64 data2) {
  return LSendInterWinMessage(view, message, data1, data2);
}
