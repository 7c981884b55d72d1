// The headers built into cvc: the standard command header (std.ch, read before every
// module unless -u) and the headers programs include by name (set.ch, inkey.ch, ...).
// Their sources are compiler/std.ch and compiler/include/*.ch; the build turns them into
// a table of texts (compiler/embed.cmake), so cvc needs no files beside itself.
#pragma once

#include <string_view>
#include <vector>

namespace cvc {

// The text of a built-in header by file name (compared exactly, then ignoring case), or
// nullptr.
const std::string_view* cv_builtinHeader(std::string_view name);

// The names of the built-in headers, std.ch first.
std::vector<std::string_view> cv_builtinHeaderNames();

}  // namespace cvc
