#include "foundation/LRunInParts.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

bool LRunInParts(u64 parts, u64 maxThreads, const std::function<void(u64 part)>& work,
                 const std::function<bool()>& stop) {
  std::atomic<u64> next{0};
  std::atomic<bool> bStopped{false};
  const auto run = [&](bool bAsks) {
    for (u64 part; !bStopped.load() && (part = next.fetch_add(1)) < parts;) {
      work(part);
      if (bAsks && stop && stop()) bStopped.store(true);
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (u64 t = 1; t < std::min(parts, maxThreads); ++t) {
      try {
        helpers.emplace_back(run, false);
      } catch (const std::system_error&) {
        break;  // no thread to be had: the others do the rest
      }
    }
    run(true);
  }  // the helpers join here
  return !bStopped.load();
}
