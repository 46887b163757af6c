#pragma once

#include <atomic>

class LServiceServer;

// The background service (`kestrova -service`): no window; the web server of
// browser access and the pipe server of the desktop clients, until a byte
// reaches the stop signal (SIGTERM or the pipe's stop command).

// The running server once start-up is complete: SIGTERM reaches its stop
// signal and the log hands it every line.
extern std::atomic<LServiceServer*> gpServiceLogSink;

// The whole life of the service; returns the exit status after the orderly
// stop (the caller ends the process with it).
int ServiceMain();
// The SIGTERM handler: one write to the stop signal, nothing else.
void OnServiceTerminateSignal(int signalNumber);
// The main thread's loop; returns after the stop signal was written.
void RunServiceLoop(LServiceServer* pServer);
