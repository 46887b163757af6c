#include "webaccess/ServiceMain.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "foundation/LLog.h"
#include "foundation/LPreferencesStore.h"
#include "inventory/LBusinessTables.h"
#include "inventory/LBusinesses.h"
#include "inventory/LItemCatalogue.h"
#include "inventory/LProfile.h"
#include "net/LConnectionLimits.h"
#include "net/LServiceEngineNotify.h"
#include "startup/LHookCheck.h"
#include "startup/LProcessStartup.h"
#include "webaccess/LServiceServer.h"
#include "webaccess/ServerEngine.h"
#include "webaccess/WebItemListKeep.h"
#include "webaccess/WebItemListSettings.h"
#include "webaccess/WebSyncRequests.h"

std::atomic<LServiceServer*> gpServiceLogSink{nullptr};

namespace {

void BroadcastLogLine(const char* timeText, const char* text, i32 level) {
  LServiceServer* pServer = gpServiceLogSink.load();
  if (pServer != nullptr) pServer->Broadcast(timeText, text, static_cast<u32>(level));
}

// Notifications raised inside the service by the web kit's threads.
void NotifyEngine(u32 id, const void* data, u64 size) {
  LServiceServer* pServer = gpServiceServer.load();
  if (pServer != nullptr) HandleServerEngineNotify(&pServer->engine, id, data, static_cast<u32>(size));
}

// Sleeps the whole time even when signals interrupt the sleep.
void SleepMilliseconds(i32 ms) {
  if (ms <= 0) return;
  timespec remaining{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

// Then makes the browser item list's rows in its first order (by code), so
// that the first list page after a start writes its rows at once instead of
// making them all first; a page that comes sooner makes them itself (this
// gives way), writing its first rows before the others are made, and a page
// brings the rows up to every change made meanwhile, as it always does. A
// service that stops meanwhile wants neither: the work ends where it is.
void BringDefaultItemCatalogueUpToDate(const std::stop_token& stop, LItemCatalogue* pCatalogue,
                                       const LProfile* pProfile) {
  const LProfile& profile = *pProfile;
  const auto stopped = [&stop] { return stop.stop_requested(); };
  pCatalogue->Refresh(stopped);
  if (stopped()) return;
  WebItemListKeep::For(profile.TablePath(kTableItems))
      .Prepare(profile, std::make_shared<const WebItemListSettings>(profile), stopped);
}

// How long the service may take to stop once asked.
constexpr i32 kStopDeadlineMs = 4000;

void StartStopDeadline() {
  try {
    std::thread([] {
      SleepMilliseconds(kStopDeadlineMs);
      LogWarning("Service stopped while work was still running");
      _exit(0);
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the stop waits for the work as before.
  }
}

}  // namespace

void OnServiceTerminateSignal(int) {
  LServiceServer* pServer = gpServiceLogSink.load();
  if (pServer != nullptr) pServer->RequestStop();
}

void RunServiceLoop(LServiceServer* pServer) {
  pServer->wake.Reset();
  pServer->ProcessAll();
  for (;;) {
    pollfd entries[2] = {{pServer->wake.ReadFd(), POLLIN, 0}, {pServer->StopReadFd(), POLLIN, 0}};
    const int ready = poll(entries, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if ((entries[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) return;
    if ((entries[0].revents & POLLIN) != 0) {
      pServer->wake.Reset();
      pServer->ProcessAll();
    }
  }
}

int ServiceMain() {
  // The process-wide hooks, the same the desktop sets; its end ends the log.
  const LProcessStartup startup(LProcessRole::kService);
  // Every browser connection holds a socket: the usual soft limit of 1024
  // would cap the server far below what the system allows.
  (void)LRaiseDescriptorLimit();
  // Item exports of a service that crashed while a peer fetched them.
  (void)RemoveLeftoverSyncExports();

  struct sigaction action {};
  action.sa_handler = &OnServiceTerminateSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);

  LServiceServer server;
  server.LThread::Stop();
  (void)server.Start(kLThreadPriorityNormal);

  std::fputs("<STOP_PIPE_BLOCKING>", stdout);
  std::fflush(stdout);

  // The item list, the code checks and the history searches of the default
  // business read its item catalogue: it is brought up to date while the
  // service starts, so that the first of them finds it done, and so are the
  // browser item list's rows. (The catalogue holds the items' list fields,
  // about 250 bytes an item, and the rows about 300, as they would from the
  // first list page on.)
  // A first page that asks before the reading has begun waits for the
  // items it gives early, as it would once it had begun.
  std::unique_ptr<const LProfile> pDefaultBusiness;  // declared first: the reader joins before it goes
  std::jthread catalogueReader;
  char szFolder[kLTextSize];
  if (GetBusinessFolder(0, szFolder)) {
    pDefaultBusiness = std::make_unique<const LProfile>(szFolder);
    LItemCatalogue& catalogue = LItemCatalogue::For(pDefaultBusiness->TablePath(kTableItems));
    catalogue.AnnounceRefresh();
    try {
      catalogueReader = std::jthread(BringDefaultItemCatalogueUpToDate, &catalogue, pDefaultBusiness.get());
    } catch (const std::system_error&) {
      // No thread to be had: the refresh announced is made here, cut short
      // before it reads files (the first call reads what it needs).
      catalogue.Refresh([] { return true; });
    }
  }

  SleepMilliseconds(LPreferencesStore::ReadUserInt("Service", "Delay", 1000));

  server.engine.pOwner = &server;
  LSetServiceEngineNotify(&NotifyEngine);
  StartServerEngine(&server.engine);
  (void)LCheckHooks("service", LProcessHookSlots(LProcessRole::kService));

  LSetLogBroadcast(&BroadcastLogLine);
  gpServiceLogSink.store(&server);

  RunServiceLoop(&server);
  // The connection threads are asked to stop and their long work (searches,
  // reports) ends with them; whatever still runs after the deadline does not
  // hold the service: it ends anyway, well within the time a stop is given.
  StartStopDeadline();
  catalogueReader.request_stop();

  gpServiceLogSink.store(nullptr);
  LSetLogBroadcast(nullptr);
  LSetServiceEngineNotify(nullptr);
  server.Stop();
  LogText("Service stopped");
  return 0;
}
