// The pixel queries over a PNG written by the GDI, and the check-file runner.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "platform/gdi/gdi.h"
#include "tests/pixels/pixquery.h"

namespace {

// Checks the pixel queries and the check-file runner on two small images drawn for each test.
// Scene writes both PNGs into a fresh temporary directory and removes it when the test ends. One
// test calls the query function directly, the other goes through a check file and the built
// command. The expected values follow from the pixels set here.
struct Scene {
  std::string dir, png, other;
  Scene() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/cvpix-XXXXXX";
    dir = mkdtemp(tmpl);
    png = dir + "/scene.png";
    other = dir + "/other.png";
    CvSurface s(20, 10, 0xFFFFFF);
    // Covers columns 3 to 7 and rows 2 to 5, so 5 x 4 = 20 red pixels; the single pixel below
    // makes 21 that are not white.
    s.fill(RECT{3, 2, 8, 6}, 0xFF0000);
    s.setPixel(15, 9, 0x000080);
    EXPECT_TRUE(cv_pngWrite(png.c_str(), s, s.bounds()));
    // Drawn after the first file was written, so the two files differ in exactly these two pixels.
    s.setPixel(0, 0, 0x010203);
    s.setPixel(1, 0, 0x010203);
    EXPECT_TRUE(cv_pngWrite(other.c_str(), s, s.bounds()));
  }
  ~Scene() { std::system(("rm -rf " + dir).c_str()); }
};

TEST(Cvpix, Queries) {
  Scene sc;
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"at", "4,3"}, "#FF0000"},          {{"at", "0,0"}, "#FFFFFF"},
      {{"bbox", "#FF0000"}, "3,2,8,6"},    {{"bbox", "0x000080"}, "15,9,16,10"},
      {{"bbox", "#00FF00"}, "none"},       {{"bbox-not", "#FFFFFF"}, "3,2,16,10"},
      {{"count", "#FF0000"}, "20"},        {{"count-not", "#FFFFFF"}, "21"},
      {{"size"}, "20x10"},                 {{"diff", sc.other}, "2"},
      {{"diff", sc.png}, "0"},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_TRUE(cv_pixQuery(sc.png, c.args, out)) << c.args[0];
    EXPECT_EQ(out, c.out) << c.args[0];
  }
  std::string out;
  // Columns run from 0 to 19, so 20 is the first one outside.
  EXPECT_FALSE(cv_pixQuery(sc.png, {"at", "20,0"}, out));
  EXPECT_FALSE(cv_pixQuery(sc.png, {"bbox", "red"}, out));
  EXPECT_FALSE(cv_pixQuery(sc.dir + "/missing.png", {"size"}, out));
}

TEST(Cvpix, CheckFilesAndTheCommand) {
  Scene sc;
  std::string check = sc.dir + "/scene.png.check";
  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // read. The last line is wrong on purpose: the files differ in 2 pixels.
  std::ofstream(check) << "# the red box\nscene.png bbox #FF0000 => 3,2,8,6\nscene.png at 15,9 => #000080\n"
                          "scene.png diff other.png => 0\n";
  std::string report;
  EXPECT_EQ(cv_pixCheck(check, "", report), 1);
  EXPECT_NE(report.find("scene.png.check:4: scene.png diff"), std::string::npos) << report;
  EXPECT_NE(report.find("gave 2, expected 0"), std::string::npos) << report;
  // The command line: one query, and a check file's exit code.
  std::string cmd = std::string(CV_CVPIX) + " " + sc.png + " bbox '#FF0000' > " + sc.dir + "/out.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string line;
  std::getline(std::ifstream(sc.dir + "/out.txt"), line);
  EXPECT_EQ(line, "3,2,8,6");
  // The failing diff line must show in the exit code.
  EXPECT_NE(std::system((std::string(CV_CVPIX) + " check " + check + " > /dev/null").c_str()), 0);
}

}  // namespace
