// The pixel queries of the GUI tests.

#include "tests/pixels/pixquery.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/gdi/gdi.h"

namespace {

// Answers questions about the pixels of PNG files and runs check files made of such questions.
// cv_pixQuery loads the image on each call, picks a branch by the query word and the number of
// arguments, and leaves either the answer or the reason for refusal in out. cv_pixCheck turns each
// line that holds a test into one such call and compares the texts exactly. Nothing is kept
// between calls.
bool colour(const std::string& s, uint32_t& c) {
  std::string hex;
  if (s.size() == 7 && s[0] == '#') hex = s.substr(1);
  else if (s.size() == 8 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) hex = s.substr(2);
  else return false;
  char* end;
  c = static_cast<uint32_t>(std::strtoul(hex.c_str(), &end, 16));
  // The end pointer reaches the terminator only when the whole text was read as a number:
  // "#12G456" stops at the G and is refused.
  return *end == '\0';
}

std::string hexColour(uint32_t c) {
  char b[16];
  std::snprintf(b, sizeof b, "#%06X", c & 0xFFFFFF);
  return b;
}

bool load(const std::string& file, CvSurface& s, std::string& out) {
  if (cv_pngRead(file.c_str(), s)) return true;
  out = "cannot read " + file;
  return false;
}

std::string box(const CvSurface& s, uint32_t c, bool matching) {
  // The edges start inside out, so the first hit sets all four, and r stays -1 when there is none.
  // Hits in columns 3 to 7 give 3 and 8, as the right edge is reported one past the last hit.
  int l = s.width(), t = s.height(), r = -1, b = -1;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if ((s.row(y)[x] == c) == matching) {
        if (x < l) l = x;
        if (y < t) t = y;
        if (x > r) r = x;
        if (y > b) b = y;
      }
  if (r < 0) return "none";
  return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r + 1) + "," + std::to_string(b + 1);
}

long count(const CvSurface& s, uint32_t c, bool matching) {
  long n = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) n += (s.row(y)[x] == c) == matching;
  return n;
}

}  // namespace

bool cv_pixQuery(const std::string& file, const std::vector<std::string>& args, std::string& out) {
  if (args.empty()) {
    out = "no query";
    return false;
  }
  CvSurface s;
  if (!load(file, s, out)) return false;
  const std::string& q = args[0];
  uint32_t c = 0;
  if (q == "at" && args.size() == 2) {
    int x, y;
    char extra;
    // The %c catches trailing text: "4,3" converts two values and passes, "4,3x" converts three
    // and is refused. The bounds test comes second because x and y are set only once both have
    // converted.
    if (std::sscanf(args[1].c_str(), "%d,%d%c", &x, &y, &extra) != 2 || !s.inside(x, y)) {
      out = "bad point " + args[1];
      return false;
    }
    out = hexColour(s.pixel(x, y));
    return true;
  }
  if ((q == "bbox" || q == "bbox-not" || q == "count" || q == "count-not") && args.size() == 2) {
    if (!colour(args[1], c)) {
      out = "bad colour " + args[1];
      return false;
    }
    bool matching = q == "bbox" || q == "count";
    out = q[0] == 'b' ? box(s, c, matching) : std::to_string(count(s, c, matching));
    return true;
  }
  if (q == "size" && args.size() == 1) {
    out = std::to_string(s.width()) + "x" + std::to_string(s.height());
    return true;
  }
  if (q == "diff" && args.size() == 2) {
    CvSurface o;
    if (!load(args[1], o, out)) return false;
    if (o.width() != s.width() || o.height() != s.height()) {
      // Different sizes count as an answer, not a failure, so a check line can expect this text.
      // Returning here also keeps the loop below within both images.
      out = "size " + std::to_string(s.width()) + "x" + std::to_string(s.height()) + " != " +
            std::to_string(o.width()) + "x" + std::to_string(o.height());
      return true;
    }
    long n = 0;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) n += s.row(y)[x] != o.row(y)[x];
    out = std::to_string(n);
    return true;
  }
  out = "unknown query";
  return false;
}

int cv_pixCheck(const std::string& checkFile, const std::string& folder, std::string& report) {
  std::ifstream in(checkFile);
  if (!in) return -1;
  std::string dir = folder;
  if (dir.empty()) {
    size_t slash = checkFile.find_last_of('/');
    dir = slash == std::string::npos ? "." : checkFile.substr(0, slash);
  }
  int failed = 0, lineNo = 0;
  std::string line;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so reported numbers match the file.
    ++lineNo;
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    auto where = [&]() { return checkFile + ":" + std::to_string(lineNo) + ": "; };
    size_t arrow = line.find("=>");
    if (arrow == std::string::npos) {
      report += where() + "no \"=>\"\n";
      ++failed;
      continue;
    }
    std::istringstream words(line.substr(0, arrow));
    std::string file, w;
    words >> file;
    std::vector<std::string> args;
    while (words >> w) args.push_back(w);
    // The argument of diff is the only one that names a file; colours and points must stay as
    // written.
    if (args.size() == 2 && args[0] == "diff" && args[1][0] != '/') args[1] = dir + "/" + args[1];
    std::string expected = line.substr(arrow + 2);
    expected.erase(0, expected.find_first_not_of(" \t"));
    // With nothing after the arrow, both searches find nothing and expected ends up empty.
    expected.erase(expected.find_last_not_of(" \t\r") + 1);
    std::string got;
    bool ok = cv_pixQuery(file[0] == '/' ? file : dir + "/" + file, args, got);
    // A refused query fails even if its reason equals the expected text; got then carries that
    // reason into the report.
    if (!ok || got != expected) {
      report += where() + line.substr(0, arrow) + "gave " + got + ", expected " + expected + "\n";
      ++failed;
    }
  }
  return failed;
}
