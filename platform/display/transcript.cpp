// The transcript file.

#include "platform/display/transcript.h"

#include <cstdio>
#include <cstdlib>

// Writes tab-separated records to the file named by CV_UI_TRANSCRIPT. cv_transcriptRecord() builds
// the line, escaping caption and text so that tabs and line ends in them cannot split it, and
// cv_transcriptWrite() appends it.
std::string cv_transcriptField(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

std::string cv_transcriptHex(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%x", value);
  return buffer;
}

void cv_transcriptWrite(const std::string& line, bool toErrorOutput) {
  // The file is opened and closed for each line, so the records written so far are in it even if
  // the process stops abruptly.
  if (const char* name = std::getenv("CV_UI_TRANSCRIPT"); name && *name) {
    if (FILE* f = std::fopen(name, "a")) {
      std::fputs(line.c_str(), f);
      std::fputc('\n', f);
      std::fclose(f);
    }
  }
  if (toErrorOutput) {
    // Flushed first so that both outputs keep their order when they go to the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void cv_transcriptRecord(const std::string& kind, const std::string& caption, const std::string& text,
                         uint32_t style, const std::string& start, const std::string& answer, bool toErrorOutput) {
  cv_transcriptWrite(kind + "\t" + cv_transcriptField(caption) + "\t" + cv_transcriptField(text) + "\t" +
                         cv_transcriptHex(style) + "\t" + start + "\t" + answer,
                     toErrorOutput);
}
