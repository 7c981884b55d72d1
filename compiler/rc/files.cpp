// Resource files named by a script: bitmaps (.bmp), icons (.ico) and cursors (.cur).
//
// .bmp: a 14-byte file header ("BM", size, 0, offset of the bits) and a packed DIB; the
// resource is the packed DIB. .ico / .cur: a 6-byte header (0, type 1 or 2, count) and
// 16 bytes per image (width, height, colours, 0, planes or hot x, bits or hot y, size,
// offset); each image becomes an RT_ICON / RT_CURSOR of its own (a cursor's with its hot
// spot words first) and the file one RT_GROUP_ICON / RT_GROUP_CURSOR listing them.

#include "compiler/rc/files.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/gdi/dib.h"
#include "platform/res/res.h"
#include "platform/win/record.h"

namespace cvrc {

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool bitmapResource(const std::vector<uint8_t>& file, std::vector<uint8_t>& dib, std::string& error) {
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') {
    error = "not a bitmap file";
    return false;
  }
  if (!cv_dibFromBmpFile(file.data(), file.size(), dib)) {
    error = "damaged bitmap file";
    return false;
  }
  return true;
}

bool iconResources(const std::vector<uint8_t>& file, bool cursor, uint16_t& nextId, std::vector<Image>& images,
                   std::vector<uint8_t>& group, std::string& error) {
  const uint8_t* p = file.data();
  if (file.size() < 6 || cv_get16(p, 0) != 0 || cv_get16(p, 2) != (cursor ? 2u : 1u)) {
    error = cursor ? "not a cursor file" : "not an icon file";
    return false;
  }
  uint32_t count = cv_get16(p, 4);
  if (count == 0 || (file.size() - 6) / 16 < count) {
    error = "damaged file header";
    return false;
  }
  Bytes g;
  g.u16(0);
  g.u16(cursor ? 2 : 1);
  g.u16(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = p + 6 + 16 * i;
    uint32_t size = cv_get32(e, 8), offset = cv_get32(e, 12);
    if (offset > file.size() || size > file.size() - offset || size < 12) {
      error = "image " + std::to_string(i + 1) + " lies outside the file";
      return false;
    }
    const uint8_t* img = p + offset;
    bool png = size >= 8 && img[0] == 0x89 && img[1] == 'P';
    uint32_t bitCount = 0, height = e[1] ? e[1] : 256, width = e[0] ? e[0] : 256;
    if (!png) {
      CvDib dib;
      if (!cv_dibParseHeader(img, size, DIB_RGB_COLORS, nullptr, dib)) {
        error = "image " + std::to_string(i + 1) + " is damaged";
        return false;
      }
      bitCount = static_cast<uint32_t>(dib.bitCount);
      width = static_cast<uint32_t>(dib.width);
      height = static_cast<uint32_t>(dib.height) / 2;
    }
    Image out;
    out.id = nextId++;
    size_t hot = cursor ? 4 : 0;
    out.data.resize(hot + size);
    if (cursor) std::memcpy(out.data.data(), e + 4, 4);  // the hot spot, x then y
    std::memcpy(out.data.data() + hot, img, size);
    if (cursor) {
      g.u16(width);
      g.u16(height * 2);
      g.u16(1);
      g.u16(bitCount);
      g.u32(static_cast<uint32_t>(out.data.size()));
    } else {
      g.u8(e[0]);
      g.u8(e[1]);
      g.u8(e[2]);
      g.u8(0);
      g.u16(cv_get16(e, 4) ? cv_get16(e, 4) : 1);
      g.u16(cv_get16(e, 6) ? cv_get16(e, 6) : bitCount);
      g.u32(size);
    }
    g.u16(out.id);
    images.push_back(std::move(out));
  }
  group = std::move(g.v);
  return true;
}

}  // namespace cvrc
