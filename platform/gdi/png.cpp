// PNG files of surfaces: libpng when it is there; otherwise a small writer of our own that
// stores the rows in uncompressed deflate blocks (valid PNG, larger files), so snapshots
// and printed pages work without the library. Reading needs libpng.

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"

#ifdef CV_HAVE_PNG
#include <png.h>
#endif

namespace {

// Writes a rectangle of a surface as a PNG file and reads one back. cv_pngWrite clips the area to
// the surface, has rgbRows pack it into tight RGB rows, and gives those to libpng or to
// writeStored. writeStored builds the file from chunks, which chunk frames and checksums with
// crc32. cv_pngRead fills a surface of its own and hands it over at the end, so a failed read
// leaves the caller's surface as it was. File closes the stream on whichever path returns.
struct File {
  std::FILE* f;
  explicit File(const char* path, const char* mode) : f(std::fopen(path, mode)) {}
  ~File() {
    if (f) std::fclose(f);
  }
};

// The rows of area as 8-bit RGB.
std::vector<uint8_t> rgbRows(const CvSurface& s, const RECT& area) {
  // Relies on cv_pngWrite having cut area to the surface: the rows are indexed straight from its
  // corners.
  int w = area.right - area.left, h = area.bottom - area.top;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = s.row(area.top + y) + area.left;
    uint8_t* o = out.data() + static_cast<size_t>(y) * w * 3;
    for (int x = 0; x < w; ++x) {
      o[3 * x] = (row[x] >> 16) & 0xFF;
      o[3 * x + 1] = (row[x] >> 8) & 0xFF;
      o[3 * x + 2] = row[x] & 0xFF;
    }
  }
  return out;
}

#ifndef CV_HAVE_PNG
uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
  static uint32_t table[256];
  static bool made = false;
  if (!made) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    made = true;
  }
  // The checksum is kept inverted while bytes are added and turned back at the end, so passing an
  // earlier result as crc continues it over more bytes.
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void put32be(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

void chunk(std::FILE* f, const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> c;
  put32be(c, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so the place where the type begins is
  // remembered.
  size_t typeAt = c.size();
  c.insert(c.end(), type, type + 4);
  c.insert(c.end(), data.begin(), data.end());
  put32be(c, crc32(c.data() + typeAt, c.size() - typeAt));
  std::fwrite(c.data(), 1, c.size(), f);
}

bool writeStored(const char* path, const std::vector<uint8_t>& rgb, int w, int h) {
  File file(path, "wb");
  if (!file.f) return false;
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::fwrite(sig, 1, 8, file.f);
  std::vector<uint8_t> ihdr;
  put32be(ihdr, static_cast<uint32_t>(w));
  put32be(ihdr, static_cast<uint32_t>(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk(file.f, "IHDR", ihdr);
  // zlib stream: header, stored blocks of at most 65535 bytes, Adler-32.
  std::vector<uint8_t> raw;
  size_t rowBytes = static_cast<size_t>(w) * 3;
  for (int y = 0; y < h; ++y) {
    // Each row starts with its filter byte; 0 means the bytes follow unfiltered.
    raw.push_back(0);
    raw.insert(raw.end(), rgb.begin() + static_cast<ptrdiff_t>(y * rowBytes),
               rgb.begin() + static_cast<ptrdiff_t>((y + 1) * rowBytes));
  }
  std::vector<uint8_t> z{0x78, 0x01};
  // A 200 by 200 image has 200 * 601 = 120200 raw bytes, so it takes two blocks, of 65535 and
  // 54665. The block length goes low byte first and is followed by its complement, unlike the
  // big-endian numbers of the chunks.
  for (size_t at = 0; at < raw.size() || at == 0;) {
    size_t n = std::min<size_t>(65535, raw.size() - at);
    bool last = at + n >= raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(n & 0xFF);
    z.push_back((n >> 8) & 0xFF);
    z.push_back(~n & 0xFF);
    z.push_back((~n >> 8) & 0xFF);
    z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(at), raw.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
    if (last) break;
  }
  uint32_t a = 1, b = 0;
  // The sum runs over the raw rows with their filter bytes, not over the block headers. Reducing
  // at each step keeps b below 65521, so it fits the upper 16 bits.
  for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
  put32be(z, b << 16 | a);
  chunk(file.f, "IDAT", z);
  chunk(file.f, "IEND", {});
  return std::ferror(file.f) == 0;
}
#endif

}  // namespace

bool cv_pngWrite(const char* path, const CvSurface& surface, const RECT& area) {
  if (!path || surface.empty()) return false;
  // Asking for more than the surface has gives a smaller picture, not an error, unless nothing is
  // left.
  RECT a = cv_rectIntersect(area, surface.bounds());
  if (cv_rectEmpty(a)) return false;
  int w = a.right - a.left, h = a.bottom - a.top;
  std::vector<uint8_t> rgb = rgbRows(surface, a);
#ifdef CV_HAVE_PNG
  File file(path, "wb");
  if (!file.f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so the write structure is freed on this path.
  // file and rgb are made before the jump point, and their destructors run on the return as usual.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file.f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, rgb.data() + static_cast<size_t>(y) * w * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::ferror(file.f) == 0;
#else
  return writeStored(path, rgb, w, h);
#endif
}

bool cv_pngRead(const char* path, CvSurface& out) {
#ifdef CV_HAVE_PNG
  File file(path, "rb");
  if (!file.f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> rows;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, file.f);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w < 1 || h < 1 || w > CvSurface::kMaxSide || h > CvSurface::kMaxSide) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // These four settings bring palette, grey, 16-bit and transparent images to 8-bit RGB. The row
  // size test below confirms it before the buffer is sized at 3 bytes a pixel.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_strip_alpha(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != w * 3) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  rows.resize(static_cast<size_t>(w) * h * 3);
  std::vector<png_bytep> ptrs(h);
  for (png_uint_32 y = 0; y < h; ++y) ptrs[y] = rows.data() + static_cast<size_t>(y) * w * 3;
  png_read_image(png, ptrs.data());
  png_destroy_read_struct(&png, &info, nullptr);
  CvSurface s(static_cast<int>(w), static_cast<int>(h), 0);
  if (s.empty()) return false;
  for (png_uint_32 y = 0; y < h; ++y)
    for (png_uint_32 x = 0; x < w; ++x) {
      const uint8_t* p = ptrs[y] + 3 * x;
      s.row(static_cast<int>(y))[x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  out = std::move(s);
  return true;
#else
  (void)path;
  (void)out;
  return false;
#endif
}
