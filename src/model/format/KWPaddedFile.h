#pragma once
// Reading a file straight into the padded buffer simdjson needs, without an extra copy.

#include "base/KWError.h"

#include <simdjson.h>
#include <string>

namespace kw {

bool KWReadPaddedFile(const std::string& path, simdjson::padded_string& out, KWError* error);

} // namespace kw
