# Writes the built-in headers as a C++ table (compiler/builtin.h).
#   cmake -DOUT=file.cpp -DSRC=compiler-folder -P embed.cmake
file(GLOB named ${SRC}/include/*.ch)
list(SORT named)
set(HEADERS ${SRC}/std.ch ${named})
set(body "")
set(count 0)
foreach(h ${HEADERS})
  get_filename_component(name ${h} NAME)
  file(READ ${h} text)
  string(FIND "${text}" ")cvch\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${h} holds the text )cvch\" that ends the embedded string")
  endif()
  string(APPEND body "    {\"${name}\", R\"cvch(${text})cvch\"},\n")
  math(EXPR count "${count} + 1")
endforeach()
set(code "// Generated from compiler/std.ch and compiler/include/*.ch by compiler/embed.cmake.
#include <string_view>
#include <strings.h>

#include \"compiler/builtin.h\"

namespace cvc {
namespace {
struct Entry {
  std::string_view name;
  std::string_view text;
};
const Entry kHeaders[] = {
${body}};
}  // namespace

const std::string_view* cv_builtinHeader(std::string_view name) {
  for (const Entry& e : kHeaders)
    if (e.name == name) return &e.text;
  for (const Entry& e : kHeaders)
    if (e.name.size() == name.size() && strncasecmp(e.name.data(), name.data(), name.size()) == 0) return &e.text;
  return nullptr;
}

std::vector<std::string_view> cv_builtinHeaderNames() {
  std::vector<std::string_view> names;
  for (const Entry& e : kHeaders) names.push_back(e.name);
  return names;
}
}  // namespace cvc
")
file(WRITE ${OUT} "${code}")
