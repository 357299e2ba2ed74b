#pragma once
// Named steps of the operations that must survive being killed at any point (commit, discard,
// undo). When the environment variable KW_TEST_STOP_AT names the step, the process stops itself
// there (SIGSTOP), so that a test can kill it at exactly that step instead of guessing a time.
// Unset, as for every user, it costs one getenv.

namespace kw {

void KWTestStopPoint(const char* step);

} // namespace kw
