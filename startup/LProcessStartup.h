#pragma once

// What a process that works with business data is.
enum class LProcessRole {
  kDesktop,  // the desktop program with its windows
  kService,  // the background service of browser access
};

// The process-wide hooks of a process that works with business data, set in
// one place and one order for the background service and the desktop:
//   - the service flag (the log file's name) and the daily log;
//   - for the service, the windowless GUI application that report downloads
//     paint with (the desktop makes its own with its windows);
//   - e-mail sending through the user's settings (error mails, stock
//     warnings, account mails);
//   - purchasing's rules in the inventory core (which orders still refer to an
//     item or a location, receipt corrections, adding a sale's customer);
//   - the e-mail list check of the supplier and customer forms;
//   - for the service, the built-in pages of browser access.
// Build one on the main thread at the start of the role's main, before any
// other thread starts. The hooks are function pointers that stay set when the
// object ends (threads that are still finishing may call them); the end of
// the object ends the daily log.
class LProcessStartup {
 public:
  explicit LProcessStartup(LProcessRole role);
  ~LProcessStartup();
  LProcessStartup(const LProcessStartup&) = delete;
  LProcessStartup& operator=(const LProcessStartup&) = delete;

  LProcessRole Role() const { return role_; }
  // True when the service made its windowless GUI application (false for the
  // desktop, which makes its own, and when the service could not: then report
  // downloads stay empty).
  bool HasPainting() const { return bPainting_; }

 private:
  LProcessRole role_;
  bool bPainting_ = false;
};
