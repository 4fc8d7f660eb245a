// SIGINT and SIGTERM as a request to stop: the handlers only set a flag that the main loop polls,
// so the program ends through its ordinary shutdown.
#pragma once

// Installs the handlers for SIGINT and SIGTERM; false when the system refused.
bool InstallStopSignalHandlers();
// True once either signal has arrived (and until ClearStopRequest).
bool StopRequested();
void ClearStopRequest();
