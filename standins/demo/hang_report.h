// The demo's account of a story that has stopped, as a test's of a case that hangs: the stacks of the story's threads
// and of the host's, and the windows that are open.
#pragma once

#include <windows.h>

namespace hang_report {

// From now on, once the Unix time in seconds that KELV_DESCRIBE_AT names has come (the demo's guard sets it some time
// before it stops the run), prints the account and ends the demo with a failure. Nothing when it names no time.
void Watch();
// The host's process, whose stacks the account gives from now on; null for none.
void WatchHost(HANDLE process);

} // namespace hang_report
