// cvpix FILE.png QUERY...  |  cvpix check FILE.check [FOLDER]
// The pixel-query tool of the GUI tests (queries in tests/pixels/pixquery.h). A query
// prints its answer; exit 2 when it cannot be asked. check prints the failed lines and
// exits 1 when there are any.

#include <cstdio>
#include <string>
#include <vector>

#include "tests/pixels/pixquery.h"

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "check") {
    std::string report;
    int failed = cv_pixCheck(argv[2], argc >= 4 ? argv[3] : "", report);
    if (failed < 0) {
      std::fprintf(stderr, "cvpix: cannot read %s\n", argv[2]);
      return 2;
    }
    std::fputs(report.c_str(), stdout);
    return failed ? 1 : 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: cvpix FILE.png at X,Y | bbox COLOUR | bbox-not COLOUR | count COLOUR | "
                         "count-not COLOUR | size | diff OTHER.png\n       cvpix check FILE.check [FOLDER]\n");
    return 2;
  }
  std::vector<std::string> args(argv + 2, argv + argc);
  std::string out;
  if (!cv_pixQuery(argv[1], args, out)) {
    std::fprintf(stderr, "cvpix: %s\n", out.c_str());
    return 2;
  }
  std::printf("%s\n", out.c_str());
  return 0;
}
