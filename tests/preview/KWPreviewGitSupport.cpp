// The repository tests' helpers (real git, isolated HOME) are shared with this test binary.
#include "repository/KWGitTestSupport.cpp"
