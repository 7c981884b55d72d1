// Text substitution of "&name" parts by the string values of memory variables.

#include <cstring>

#include "macro/lexer.h"
#include "macro/macro.h"
#include "vm/memory.h"
#include "vm/memvar.h"

namespace {

// Substitutions made inside inserted text (a value that holds "&name" itself) are
// limited, in count and in the bytes they add, so a self-referring value ends.
constexpr uint32_t kNestedLimit = 1000;
constexpr uint64_t kNestedBytesLimit = 16u * 1024u * 1024u;

}  // namespace

bool cv_macroIsValidName(const char* text, uint32_t length) {
  if (length == 0) return false;
  const auto c = static_cast<unsigned char>(text[0]);
  if (!cv_macroIsLetter(c) && c != '_') return false;
  if (length == 1 && c == '_') return false;
  for (uint32_t i = 1; i < length; ++i)
    if (!cv_macroIsNameChar(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

char* cv_macroTextSubst(char* text, uint32_t* length) {
  if (!text || !length) return text;
  uint32_t len = *length;
  if (!std::memchr(text, '&', len)) return text;

  char* out = text;        // current text: the input, or a buffer of our own
  uint32_t pos = 0;        // where the search for "&" resumes
  uint32_t original = 0;   // from here on the text is the caller's (not inserted)
  uint32_t nested = 0;
  uint64_t nestedBytes = 0;
  while (pos < len) {
    const auto* amp = static_cast<const char*>(std::memchr(out + pos, '&', len - pos));
    if (!amp) break;
    const auto at = static_cast<uint32_t>(amp - out);
    uint32_t nameStart = at + 1;
    uint32_t nameEnd = nameStart;
    const auto first = static_cast<unsigned char>(nameStart < len ? out[nameStart] : 0);
    if (nameStart < len && (cv_macroIsLetter(first) || first == '_')) {
      while (nameEnd < len && cv_macroIsNameChar(static_cast<unsigned char>(out[nameEnd]))) ++nameEnd;
    }
    const uint32_t nameLen = nameEnd - nameStart;
    if (nameLen == 0 || (nameLen == 1 && out[nameStart] == '_')) {
      pos = at + 1;
      continue;
    }
    const bool inInserted = at < original;
    uint32_t valueLen = nameLen;
    const char* value = (inInserted && nested >= kNestedLimit) ? nullptr : cv_memvarStrValue(out + nameStart, &valueLen);
    if (!value || (inInserted && nestedBytes + valueLen > kNestedBytesLimit)) {
      pos = nameEnd;
      continue;
    }
    if (inInserted) {
      ++nested;
      nestedBytes += valueLen;
    }
    uint32_t cut = nameEnd;
    if (cut < len && out[cut] == '.') ++cut;
    const uint32_t removed = cut - at;
    const uint64_t newLen64 = static_cast<uint64_t>(len) - removed + valueLen;
    if (newLen64 > 0xFFFFFFF0ull) {
      pos = nameEnd;
      continue;
    }
    const auto newLen = static_cast<uint32_t>(newLen64);
    auto* buffer = static_cast<char*>(cv_xgrab(static_cast<size_t>(newLen) + 1));
    std::memcpy(buffer, out, at);
    std::memcpy(buffer + at, value, valueLen);
    std::memcpy(buffer + at + valueLen, out + cut, len - cut);
    buffer[newLen] = '\0';
    if (out != text) cv_xfree(out);
    out = buffer;
    // The caller's text resumes after the inserted value.
    original = (original > cut ? original - removed + valueLen : at + valueLen);
    if (original < at + valueLen) original = at + valueLen;
    len = newLen;
    pos = at;
  }
  *length = len;
  return out;
}
