// Colour strings: parsing, printing, the first-colour shortcut and terminal colours.

#include "terminal/colors.h"

#include <cctype>
#include <cstdio>

namespace {

// One specification: foreground, then background after "/".
uint32_t parseSpec(std::string_view spec) {
  // Index 0 is the foreground and 1 the background; half chooses between them.
  uint32_t colour[2] = {0, 0};  // colour bits of each half
  uint32_t flags = 0;
  bool anyColour = false, underline = false;
  int half = 0;
  for (size_t i = 0; i < spec.size(); ++i) {
    // The cast to unsigned char matters: toupper is undefined for negative values other than EOF.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(spec[i])));
    switch (c) {
      case '/': half = 1; break;
      // B, G and R add their bit, so "BG" gives 3. W and N assign instead and drop what came
      // before: "RN" is 0, "NR" is 4.
      case 'B': colour[half] |= 1; anyColour = true; break;
      case 'G': colour[half] |= 2; anyColour = true; break;
      case 'R': colour[half] |= 4; anyColour = true; break;
      case 'W': colour[half] = 7; anyColour = true; break;
      case 'N': colour[half] = 0; anyColour = true; break;
      case '+': flags |= CV_ATTR_BRIGHT; break;
      case '*': flags |= CV_ATTR_BLINK; break;
      case 'U':
        flags |= half ? CV_ATTR_UNDERLINE_BG : CV_ATTR_UNDERLINE_FG;
        underline = true;
        break;
      // Sets both halves whichever side of "/" it stands on: black on white.
      case 'I': colour[0] = 0; colour[1] = 7; anyColour = true; break;
      case 'X': colour[0] = 0; anyColour = true; break;
      default:
        if (c >= '0' && c <= '9') {
          // Up to six digits; the number modulo 16 sets the colour and its bright bit.
          uint32_t n = 0;
          size_t digits = 0;
          while (i < spec.size() && digits < 6 && spec[i] >= '0' && spec[i] <= '9') {
            n = n * 10 + static_cast<uint32_t>(spec[i] - '0');
            ++i;
            ++digits;
          }
          // The digit loop stops one past the number and the for loop steps again, so without this
          // the next character, perhaps the "/", would be lost.
          --i;
          n %= 16;
          colour[half] = n & 7;
          // Bit 3 of the number becomes the bright bit of its half, which for the background is
          // the blink bit. "15/1" gives colour 7 with bright over 1, attribute 0x1F.
          if (n & 8) flags |= half ? CV_ATTR_BLINK : CV_ATTR_BRIGHT;
          anyColour = true;
        }
        break;  // anything else is ignored
    }
  }
  if (underline && !anyColour) colour[0] = 1;  // underline alone shows blue
  return colour[0] | (colour[1] << 4) | flags;
}

// True for an empty specification as well, which is how "W/N,,R" leaves entry 1 as it was.
bool blank(std::string_view spec) {
  for (char c : spec)
    if (c != ' ' && c != '\t') return false;
  return true;
}

// The underline marker takes the place of the colour letters, so the colour bits of an underlined
// half are not written out.
void appendPart(std::string& out, uint32_t bits, bool underline) {
  if (underline) {
    out += 'U';
  } else if (bits == 7) {
    out += 'W';
  } else if (bits == 0) {
    out += 'N';
  } else {
    if (bits & 1) out += 'B';
    if (bits & 2) out += 'G';
    if (bits & 4) out += 'R';
  }
}

}  // namespace

void cv_colorReset(CvColorTable& table) {
  static constexpr uint32_t kStart[5] = {0x07, 0x70, 0x00, 0x00, 0x07};
  if (table.size() < 5) table.resize(5, 0);
  // Only the first five entries are reset; further ones in a grown table keep their values.
  for (int i = 0; i < 5; ++i) table[i] = kStart[i];
}

void cv_colorParse(CvColorTable& table, std::string_view text) {
  if (table.size() < 5) table.resize(5, 0);
  if (text.empty()) {
    cv_colorReset(table);
    return;
  }
  size_t count = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const std::string_view spec = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (count >= table.size()) table.resize(count + 1, 0);
    if (!blank(spec)) table[count] = parseSpec(spec);
    // Blank specifications count too, so positions in the text match table entries.
    ++count;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Entry 1 is copied even when the text left it unchanged. From four specifications on, entry 4
  // is not touched by this step.
  if (count >= 1 && count <= 3) table[4] = table[1];
}

std::string cv_colorFormat(const CvColorTable& table, size_t limit) {
  std::string out, entry;
  for (size_t i = 0; i < table.size(); ++i) {
    const uint32_t a = table[i];
    entry.clear();
    if (i) entry += ',';
    // Attribute 0x1F comes out as "W+/B", which cv_colorParse reads back to the same value.
    appendPart(entry, a & 7, (a & CV_ATTR_UNDERLINE_FG) != 0);
    if (a & CV_ATTR_BRIGHT) entry += '+';
    entry += '/';
    appendPart(entry, (a >> 4) & 7, (a & CV_ATTR_UNDERLINE_BG) != 0);
    if (a & CV_ATTR_BLINK) entry += '*';
    // Only whole entries: a cut inside one would change its colours when read back.
    if (out.size() + entry.size() > limit) break;
    out += entry;
  }
  return out;
}

uint32_t cv_colorToN(std::string_view text) {
  uint32_t colour[2] = {0, 0};
  uint32_t flags = 0;
  int half = 0;
  for (char raw : text) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
    if (c == ',') break;
    switch (c) {
      case '/': half = 1; break;
      case 'B': colour[half] |= 1; break;
      case 'G': colour[half] |= 2; break;
      case 'R': colour[half] |= 4; break;
      case 'W': colour[half] |= 7; break;
      case '+': flags |= CV_ATTR_BRIGHT; break;
      case '*': flags |= CV_ATTR_BLINK; break;
      default: break;
    }
  }
  return colour[0] | (colour[1] << 4) | flags;
}

// out must hold 17 bytes, the terminating NUL included. The longest sequence, on the Linux console
// with bright and blink, is 14 characters.
size_t cv_colorSgr(uint8_t attr, bool linuxConsole, char* out) {
  // Colour bits B=1, G=2, R=4 to the terminal's colour numbers.
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int fg = kAnsi[attr & 7];
  const int bg = kAnsi[(attr >> 4) & 7];
  const bool bright = (attr & CV_ATTR_BRIGHT) != 0;
  const bool blink = (attr & CV_ATTR_BLINK) != 0;
  int n;
  // The leading 0 clears earlier attributes, so bright or blink does not carry over. Attribute
  // 0x1F gives "0;1;37;44" on the Linux console and "0;97;44" elsewhere.
  if (linuxConsole)
    n = std::snprintf(out, 17, "\x1b[0;%s3%d;%s4%dm", bright ? "1;" : "", fg, blink ? "5;" : "", bg);
  else
    n = std::snprintf(out, 17, "\x1b[0;%d;%dm", (bright ? 90 : 30) + fg, (blink ? 100 : 40) + bg);
  return static_cast<size_t>(n);
}
