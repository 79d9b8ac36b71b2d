#pragma once

namespace emblo {

// Under a file-size limit (ulimit -f) a write beyond it ends the process with
// SIGXFSZ before any message can be shown. Ignored, the write fails instead and the
// save reports it as it reports a full disk. Each program calls this once at start.
void ignoreFileSizeSignal();

} // namespace emblo
