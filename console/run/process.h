// The process readied for a run, before a byte is written: the signals that
// would end it on a failed write ignored, and the standard descriptors it
// was started without taken by /dev/null.
#pragma once

namespace con {

// Readies the process for a run, before a byte is written: standard
// descriptors it was started without opened on /dev/null, write failures
// told as errors instead of signals.
void prepare_process();

}  // namespace con
