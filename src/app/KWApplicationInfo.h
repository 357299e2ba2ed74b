#pragma once
// The application's name, version and rights notice, from the build.

#ifndef KW_VERSION
#define KW_VERSION "0.0.0"
#endif
#ifndef KW_BUILD
#define KW_BUILD "0"
#endif

namespace kw {

inline constexpr const char* KWApplicationShortVersion = KW_VERSION;
inline constexpr const char* KWApplicationBuild = KW_BUILD;
inline constexpr const char* KWApplicationRightsNotice =
    "Copyright © 2026 The CommitKernwright developers. All rights reserved.";

} // namespace kw
