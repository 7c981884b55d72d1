// Reading the files a resource script names (bitmaps, icons, cursors).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/rc/writer.h"

namespace cvrc {

bool readFile(const std::string& path, std::vector<uint8_t>& out);
// The packed DIB of a .bmp file; false (error says why) for what is not a whole bitmap.
bool bitmapResource(const std::vector<uint8_t>& file, std::vector<uint8_t>& dib, std::string& error);

struct Image {
  uint16_t id;
  std::vector<uint8_t> data;
};
// The images of an .ico or .cur file (numbered from nextId on) and their group.
bool iconResources(const std::vector<uint8_t>& file, bool cursor, uint16_t& nextId, std::vector<Image>& images,
                   std::vector<uint8_t>& group, std::string& error);

}  // namespace cvrc
