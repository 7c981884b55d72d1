// Fonts: finding the pinned DejaVu files, matching faces, realising sizes with FreeType,
// and the glyph cache.
//
// The files are looked for in CV_FONT_DIR, then in the usual folders of the system's
// DejaVu package. Headless runs match names through a private fontconfig configuration
// that holds only those files, so extra fonts on a machine change nothing; with system
// fonts on (an X11 desktop), a face outside the face table that the system has under that
// very family name is taken from the system's configuration instead.

#include "platform/gdi/font.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/win/codepage.h"
#include "platform/gdi/dc.h"

#ifdef CV_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#endif
#ifdef CV_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

// Turns a logical font into a CvRealFont with pixel metrics and glyph bitmaps made on demand. A
// request goes from cv_fontOf, which scales it to device pixels, to cv_fontRealize, which picks a
// family with familyFor, a file with fileFor, reads the metrics, and looks the result up in
// s_cache before building it. CvRealFont::glyph later renders single bytes from the FreeType face
// the font holds. The file bytes, the cache and the system-font switch are shared static state
// without locking, and the file paths exist only after fontDir has run.
enum Family { kSans = 0, kMono = 1, kSerif = 2 };

// Files by family and style (0 regular, 1 bold, 2 italic, 3 bold italic).
constexpr const char* kFiles[3][4] = {
    {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"},
    {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"},
    {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-BoldItalic.ttf"},
};
// Indexed by Family. These names serve both as the fontconfig query and as the face name reported
// for a request outside the table.
constexpr const char* kFamilyNames[3] = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"};

struct FaceName {
  const char* name;
  Family family;
};
// Names are compared without regard to case, and the spelling here is the one reported back. A
// name listed here is not looked up among the system's fonts.
constexpr FaceName kFaceTable[] = {
    {"System", kSans},          {"MS Sans Serif", kSans},     {"Tahoma", kSans},
    {"Arial", kSans},           {"Courier New", kMono},       {"Terminal", kMono},
    {"Fixedsys", kMono},        {"Times New Roman", kSerif},  {"DejaVu Sans", kSans},
    {"DejaVu Sans Mono", kMono}, {"DejaVu Serif", kSerif},
};

// Change it through cv_fontUseSystemFonts, which also empties the cache, so that fonts chosen
// under the other setting are not handed out again.
bool s_systemFonts = false;

}  // namespace

// One font file, read whole into memory on first use. FreeType faces read straight from bytes, so
// an entry must stay in place and unchanged while a face made from it is open.
struct CvFontFile {
  std::string path;
  std::vector<uint8_t> bytes;
  // Set on the first attempt, whatever its outcome, so a missing file is not opened again. The
  // path therefore has to be filled in before the first load.
  bool tried = false;
  bool load() {
    if (tried) return !bytes.empty();
    tried = true;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !bytes.empty();
  }
};

namespace {

std::string s_dir;
bool s_dirSearched = false;
// Same indexes as kFiles: family, then style. The paths stay empty until fontDir fills them.
CvFontFile s_files[3][4];
// Keyed by path. A std::map keeps its elements at fixed addresses as it grows, which the returned
// CvFontFile pointers and the open faces depend on.
std::map<std::string, CvFontFile> s_systemFiles;

bool exists(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

// Searches once and keeps the answer, even an empty one. A folder counts as found when it holds
// the regular DejaVu Sans file; the other files may still be missing there. As a side effect it
// fills every path in s_files, so it must run before those are used.
const std::string& fontDir() {
  if (s_dirSearched) return s_dir;
  s_dirSearched = true;
  std::vector<std::string> dirs;
  // Pushed first, so the environment's folder wins over the usual ones; an empty value is ignored.
  if (const char* env = std::getenv("CV_FONT_DIR"); env && *env) dirs.push_back(env);
  for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                        "/usr/share/fonts/dejavu-sans-fonts", "/usr/local/share/fonts/dejavu"})
    dirs.push_back(d);
  for (const std::string& d : dirs)
    if (exists(d + "/" + kFiles[kSans][0])) {
      s_dir = d;
      break;
    }
#ifdef CV_HAVE_FONTCONFIG
  if (s_dir.empty()) {
    // Ask the system's configuration where DejaVu Sans lives.
    if (FcInit()) {
      FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans:style=Book"));
      FcConfigSubstitute(nullptr, pat, FcMatchPattern);
      FcDefaultSubstitute(pat);
      FcResult res;
      if (FcPattern* m = FcFontMatch(nullptr, pat, &res)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
          std::string f(reinterpret_cast<char*>(file));
          auto slash = f.rfind('/');
          // FcFontMatch answers with the nearest font it has, which may be some other family, so
          // the folder is accepted only if the file name is exactly the expected one.
          if (slash != std::string::npos && f.substr(slash + 1) == kFiles[kSans][0]) s_dir = f.substr(0, slash);
        }
        FcPatternDestroy(m);
      }
      FcPatternDestroy(pat);
    }
  }
#endif
  // With no folder the paths become empty, and loading such an entry simply fails.
  for (int f = 0; f < 3; ++f)
    for (int s = 0; s < 4; ++s) s_files[f][s].path = s_dir.empty() ? "" : s_dir + "/" + kFiles[f][s];
  return s_dir;
}

#ifdef CV_HAVE_FONTCONFIG
void shutdown();

// The private configuration: only the pinned files.
FcConfig* s_config = nullptr;
// Built on the first call and kept, and a failure is kept too as nullptr. The flag is separate
// from the pointer because nullptr alone could not tell "not tried" from "tried and failed".
FcConfig* privateConfig() {
  static bool made = false;
  FcConfig*& config = s_config;
  if (made) return config;
  made = true;
  if (fontDir().empty()) return nullptr;
  std::atexit(shutdown);
  config = FcConfigCreate();
  if (!config) return nullptr;
  for (auto& family : kFiles)
    for (const char* file : family) {
      std::string path = s_dir + "/" + file;
      // Files that are absent are left out, so a match can only name a file that could be opened
      // here.
      if (exists(path)) FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()));
    }
  return config;
}

// The file fontconfig matches for family/bold/italic in config, or "".
std::string fcMatch(FcConfig* config, const char* family, bool bold, bool italic, std::string* foundFamily) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  std::string file;
  if (FcPattern* m = FcFontMatch(config, pat, &res)) {
    FcChar8* s = nullptr;
    // The string belongs to the pattern m, so it is copied before m is destroyed.
    if (FcPatternGetString(m, FC_FILE, 0, &s) == FcResultMatch) file = reinterpret_cast<char*>(s);
    if (foundFamily && FcPatternGetString(m, FC_FAMILY, 0, &s) == FcResultMatch)
      *foundFamily = reinterpret_cast<char*>(s);
    FcPatternDestroy(m);
  }
  FcPatternDestroy(pat);
  return file;
}
#endif

// The table decides first. Pitch and family bits count only for an empty name: "" with 0x31 (fixed
// pitch, FF_MODERN) gives kMono, while an unknown name with the same bits gives kSans.
Family familyFor(const std::string& face, int pitchAndFamily, bool* known) {
  *known = false;
  for (const FaceName& f : kFaceTable)
    if (strcasecmp(f.name, face.c_str()) == 0) {
      *known = true;
      return f.family;
    }
  if (face.empty()) {
    if ((pitchAndFamily & 0x3) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) return kMono;
    if ((pitchAndFamily & 0xF0) == FF_ROMAN) return kSerif;
  }
  return kSans;
}

// The file for a request: the pinned one of the family and style, or with system fonts a
// system face of exactly that family name.
CvFontFile* fileFor(const std::string& face, Family family, bool known, bool bold, bool italic, bool* synthItalic,
                    bool* synthBold, std::string* realFace) {
  *synthItalic = *synthBold = false;
#ifdef CV_HAVE_FONTCONFIG
  if (s_systemFonts && !known && !face.empty()) {
    std::string found;
    std::string file = fcMatch(nullptr, face.c_str(), bold, italic, &found);
    // Without this comparison fontconfig's nearest substitute would pass for the requested face.
    // On a mismatch or an unreadable file the request falls through to the pinned files.
    if (!file.empty() && strcasecmp(found.c_str(), face.c_str()) == 0) {
      CvFontFile& f = s_systemFiles[file];
      f.path = file;
      if (f.load()) {
        *realFace = found;
        return &f;
      }
    }
  }
#else
  (void)face;
  (void)known;
#endif
  fontDir();
  // Matches the column order of kFiles: bold and italic together give 1 + 2 = 3.
  int style = (bold ? 1 : 0) + (italic ? 2 : 0);
  std::string path = s_files[family][style].path;
#ifdef CV_HAVE_FONTCONFIG
  if (FcConfig* config = privateConfig()) {
    std::string matched = fcMatch(config, kFamilyNames[family], bold, italic, nullptr);
    if (!matched.empty()) path = matched;
  }
#endif
  // The path is mapped back to its s_files entry, since the caller needs the entry that owns the
  // bytes. The load comes last in the condition, so only the matching file is read. Empty paths
  // are excluded because all entries share them when no folder was found.
  for (int f = 0; f < 3; ++f)
    for (int s = 0; s < 4; ++s)
      if (s_files[f][s].path == path && !path.empty() && s_files[f][s].load()) return &s_files[f][s];
  // The style is missing: the regular file of the family, with the style made by hand.
  if (s_files[family][0].load()) {
    *synthBold = bold;
    *synthItalic = italic;
    return &s_files[family][0];
  }
  return nullptr;
}

// One flag serves all messages, so only the first reason is printed in a run.
void warnOnce(const char* what) {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "corvina: %s; text is measured but not drawn\n", what);
}

#ifdef CV_HAVE_FREETYPE
// Initialised on first use. A failure is remembered as nullptr, and callers then go on with
// metrics alone.
FT_Library library() {
  static FT_Library lib = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
  }
  return lib;
}
#endif

// Everything that tells one realised font from another. A new property that affects metrics,
// drawing or reported values needs a field here and a place in both std::tie lists, or two
// different fonts would share an entry. The fields are filled by position in cv_fontRealize, so
// their order matters too.
struct Key {
  std::string file;
  int em, emX, escapement, weight;
  bool mono, italic, underline, strike, synthItalic, synthBold;
  std::string face;
  BYTE charSet;
  bool operator<(const Key& o) const {
    return std::tie(file, em, emX, escapement, weight, mono, italic, underline, strike, synthItalic, synthBold, face,
                    charSet) < std::tie(o.file, o.em, o.emX, o.escapement, o.weight, o.mono, o.italic, o.underline,
                                        o.strike, o.synthItalic, o.synthBold, o.face, o.charSet);
  }
};

// Owns the realised fonts. It is declared after the file tables and so destroyed before them,
// which closes the faces while their bytes still exist.
std::map<Key, std::unique_ptr<CvRealFont>> s_cache;

#ifdef CV_HAVE_FONTCONFIG
// At exit: fontconfig's own memory is given back, so that leak checks see only ours.
void shutdown() {
  // The private configuration goes first, because FcFini tears down the library it belongs to.
  if (s_config) FcConfigDestroy(s_config);
  s_config = nullptr;
  FcFini();
}
#endif

// Rounds to the nearest integer, with halves away from zero; b must be positive. For 5/2 it
// computes (10 + 2) / 4 = 3, and for -5/2 the mirrored -3, where plain division would truncate to
// 2 and -2.
int roundDiv(int64_t a, int64_t b) { return static_cast<int>(a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b))); }

}  // namespace

CvRealFont::~CvRealFont() {
#ifdef CV_HAVE_FREETYPE
  if (ftFace_) FT_Done_Face(static_cast<FT_Face>(ftFace_));
#endif
}

std::string cv_fontDirectory() { return fontDir(); }

// A real change destroys all cached fonts, so CvRealFont pointers obtained earlier must not be
// used after it.
void cv_fontUseSystemFonts(bool on) {
  if (s_systemFonts != on) s_cache.clear();
  s_systemFonts = on;
}

// Table names come first in table order, then the system's other families in sorted order. The
// name passed for a system family lives only until this function returns, so a visitor that keeps
// it must copy it.
void cv_fontForEachFace(void (*visit)(const char* face, bool fixedPitch, void* context), void* context) {
  for (const FaceName& f : kFaceTable) visit(f.name, f.family == kMono, context);
#ifdef CV_HAVE_FONTCONFIG
  if (!s_systemFonts || !FcInit()) return;
  FcPattern* pat = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_SPACING, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  // The list can hold several fonts of one family; the map reduces them to one visit, with the
  // spacing of the first one met.
  std::map<std::string, bool> seen;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* fam = nullptr;
    // Stays 0, which counts as not fixed, when the font states no spacing.
    int spacing = 0;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) != FcResultMatch) continue;
    FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
    std::string name(reinterpret_cast<char*>(fam));
    bool inTable = false;
    for (const FaceName& f : kFaceTable) inTable |= strcasecmp(f.name, name.c_str()) == 0;
    if (!inTable) seen.emplace(name, spacing == FC_MONO);
  }
  for (auto& [name, fixed] : seen) visit(name.c_str(), fixed, context);
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
#endif
}

// The pointer returned belongs to s_cache. A later call may empty the cache, so callers should
// fetch the font again rather than store it.
CvRealFont* cv_fontRealize(const LOGFONTA& lf, int deviceHeight, int deviceWidth) {
  // A name that fills all 32 bytes has no terminator, hence the bounded length.
  std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  bool known;
  Family family = familyFor(face, lf.lfPitchAndFamily, &known);
  // Weights are reduced to two: 600 and 900 both become bold and share a cache entry, and anything
  // below 600 is regular.
  bool bold = lf.lfWeight >= FW_SEMIBOLD, italic = lf.lfItalic != 0;
  bool synthItalic, synthBold;
  std::string realFace;
  CvFontFile* file = fileFor(face, family, known, bold, italic, &synthItalic, &synthBold, &realFace);
  if (realFace.empty()) realFace = known ? face : kFamilyNames[family];
  // For a known name GetTextFace answers the table's spelling.
  if (known)
    for (const FaceName& f : kFaceTable)
      if (strcasecmp(f.name, face.c_str()) == 0) realFace = f.name;

  // Face metrics in font units (DejaVu Sans values without a file).
  int64_t upem = 2048, winAscent = 1901, winDescent = 483, avgWidth = 1038, maxAdvance = 2100;
  // Heights count upwards from the baseline, so the descender and the underline position are
  // negative here.
  int64_t hheaAsc = 1901, hheaDesc = -483, lineGap = 0, ulPos = -130, ulSize = 90, soPos = 530, soSize = 102;
#ifdef CV_HAVE_FREETYPE
  FT_Face ft = nullptr;
  // FreeType does not copy the buffer. The face is opened before the cache lookup because the em
  // size, part of the key, depends on the font's metrics.
  if (file && library() &&
      FT_New_Memory_Face(library(), file->bytes.data(), static_cast<FT_Long>(file->bytes.size()), 0, &ft) == 0) {
    upem = ft->units_per_EM ? ft->units_per_EM : 2048;
    // FreeType marks an absent OS/2 table with version 0xFFFF; the general ascender and descender
    // are used then.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
      winAscent = os2->usWinAscent;
      winDescent = os2->usWinDescent;
      avgWidth = os2->xAvgCharWidth;
      soPos = os2->yStrikeoutPosition;
      soSize = os2->yStrikeoutSize;
    } else {
      winAscent = ft->ascender;
      winDescent = -ft->descender;
    }
    if (auto* hh = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA))) {
      hheaAsc = hh->Ascender;
      hheaDesc = hh->Descender;
      lineGap = hh->Line_Gap;
      maxAdvance = hh->advance_Width_Max;
    }
    ulPos = ft->underline_position;
    ulSize = ft->underline_thickness;
  }
#else
  warnOnce("built without FreeType");
#endif
  // Keeps the division below from seeing a zero or negative cell height.
  if (winAscent + winDescent <= 0) winAscent = upem * 4 / 5, winDescent = upem / 5;
  int64_t em;
  // A negative height is the em itself, so -13 gives 13. A positive one is the whole cell: with
  // the built-in values, 16 gives 16 * 2048 / 2384 = 13.7, so an em of 14. Ascent and descent then
  // round to 13 and 3, again 16 in all.
  if (deviceHeight < 0)
    em = -static_cast<int64_t>(deviceHeight);
  else
    em = roundDiv(int64_t(deviceHeight > 0 ? deviceHeight : 16) * upem, winAscent + winDescent);
  em = std::clamp<int64_t>(em, 1, 4096);
  int64_t natAvg = std::max<int64_t>(1, roundDiv(avgWidth * em, upem));
  // A requested width is an average character width, so the horizontal em is scaled by its ratio
  // to the natural one. At em 14 the natural average is 7, and a width of 10 gives 14 * 10 / 7 =
  // 20. Width 0 keeps the font's own proportions.
  int64_t emX = deviceWidth ? std::clamp<int64_t>(roundDiv(em * std::abs(deviceWidth), natAvg), 1, 4096) : em;
  bool mono = lf.lfQuality == NONANTIALIASED_QUALITY;

  Key key{file ? file->path : std::string(), static_cast<int>(em), static_cast<int>(emX), lf.lfEscapement % 3600,
          bold ? FW_BOLD : FW_NORMAL, mono, italic, lf.lfUnderline != 0, lf.lfStrikeOut != 0, synthItalic, synthBold,
          realFace, lf.lfCharSet};
  if (auto it = s_cache.find(key); it != s_cache.end()) {
#ifdef CV_HAVE_FREETYPE
    // On a hit the cached font has its own face, so the one opened above for its metrics must be
    // closed here.
    if (ft) FT_Done_Face(ft);
#endif
    return it->second.get();
  }
  // Emptying the cache closes the faces of all its fonts and invalidates every pointer handed out
  // before.
  if (s_cache.size() >= 128) s_cache.clear();  // a program making endless sizes

  auto font = std::make_unique<CvRealFont>();
  font->ascent = roundDiv(winAscent * em, upem);
  font->descent = roundDiv(winDescent * em, upem);
  font->height = font->ascent + font->descent;
  font->internalLeading = std::max<int>(0, font->height - static_cast<int>(em));
  // The win cell may already cover part of the line gap, so only the rest counts. With a gap of
  // 200, a win cell of 2400 and ascender to descender of 2300 units, 100 units remain; a negative
  // rest becomes 0.
  font->externalLeading =
      std::max<int>(0, roundDiv((lineGap - ((winAscent + winDescent) - (hheaAsc - hheaDesc))) * em, upem));
  // Horizontal metrics scale with emX, vertical ones with em.
  font->aveCharWidth = std::max<int>(1, roundDiv(avgWidth * emX, upem));
  font->maxCharWidth = std::max<int>(font->aveCharWidth, roundDiv(maxAdvance * emX, upem));
  font->weight = bold ? FW_BOLD : FW_NORMAL;
  // The sign is turned to give a distance below the baseline, and at least one pixel keeps the
  // line off the baseline at small sizes.
  font->underlinePos = std::max(1, roundDiv(-ulPos * em, upem));
  font->underlineSize = std::max(1, roundDiv(ulSize * em, upem));
  font->strikePos = std::max(1, roundDiv(soPos * em, upem));
  font->strikeSize = std::max(1, roundDiv(soSize * em, upem));
  font->italic = italic;
  font->underline = lf.lfUnderline != 0;
  font->strikeOut = lf.lfStrikeOut != 0;
  font->fixedPitch = family == kMono;
  font->family = family == kMono ? FF_MODERN : family == kSerif ? FF_ROMAN : FF_SWISS;
  font->mono = mono;
  font->escapement = lf.lfEscapement % 3600;
  font->charSet = lf.lfCharSet;
  font->face = realFace;
#ifdef CV_HAVE_FREETYPE
  if (ft) {
    FT_Set_Pixel_Sizes(ft, static_cast<FT_UInt>(emX), static_cast<FT_UInt>(em));
    // Tenths of a degree to radians: 900 becomes 90 degrees, or pi / 2.
    double angle = font->escapement / 10.0 * M_PI / 180.0;
    double c = std::cos(angle), s = std::sin(angle);
    double shear = synthItalic ? 0.2 : 0.0;
    if (font->escapement || synthItalic) {
      // Rotation (counter-clockwise, y up) after the shear of a made-up italic.
      FT_Matrix m;
      // The entries are 16.16 fixed point, where 65536 is 1.0. A made-up italic without rotation
      // gives xx = yy = 65536, yx = 0 and xy = 13107, which moves a point right by a fifth of its
      // height.
      m.xx = static_cast<FT_Fixed>(std::lround(c * 65536));
      m.xy = static_cast<FT_Fixed>(std::lround((c * shear - s) * 65536));
      m.yx = static_cast<FT_Fixed>(std::lround(s * 65536));
      m.yy = static_cast<FT_Fixed>(std::lround((s * shear + c) * 65536));
      // The transform stays with the face and is applied to each outline and its advance as the
      // glyph is loaded, so glyph() needs no rotation of its own for rendered glyphs.
      FT_Set_Transform(ft, &m, nullptr);
    }
    // Ownership of the face passes to the font, whose destructor closes it.
    font->ftFace_ = ft;
    font->synthBold_ = synthBold;
  } else {
    warnOnce(file ? "the font files could not be opened" : "the DejaVu font files were not found (set CV_FONT_DIR)");
  }
#endif
  // Taken before the move below leaves font empty.
  CvRealFont* result = font.get();
  s_cache.emplace(std::move(key), std::move(font));
  return result;
}

// Renders on first request and answers from glyphs_ afterwards. The reference points into this
// font, so it lasts as long as the font does.
const CvGlyph& CvRealFont::glyph(uint8_t byte) {
  CvGlyph& g = glyphs_[byte];
  if (g.loaded) return g;
  // Set before the attempt, so a glyph that fails keeps its fallback advance and is not tried
  // again.
  g.loaded = true;
#ifdef CV_HAVE_FREETYPE
  if (ftFace_) {
    FT_Face ft = static_cast<FT_Face>(ftFace_);
    // A character the face lacks gives index 0, the font's missing-glyph shape, which is loaded
    // like any other.
    FT_UInt index = FT_Get_Char_Index(ft, cv_cpToUnicode(CP_1252, byte));
    // Embedded bitmaps are refused because emboldening and the transform need an outline.
    FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(ft, index, flags) == 0) {
      FT_GlyphSlot slot = ft->glyph;
      if (synthBold_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // A made-up bold (the bold file is missing): the outline is thickened.
        FT_Pos strength = std::max<FT_Pos>(32, ft->size->metrics.y_ppem * 64 / 24);
        FT_Outline_Embolden(&slot->outline, strength);
        slot->advance.x += strength;
      }
      if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = slot->bitmap;
        g.advanceX = static_cast<int>(slot->advance.x);
        // FreeType's y axis points up and the device's down, so the sign turns; text rotated by 90
        // degrees gets a negative advanceY.
        g.advanceY = -static_cast<int>(slot->advance.y);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        // A blank such as the space has an empty bitmap: the loops do nothing, and the glyph still
        // returns with its advance.
        g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
        for (int y = 0; y < g.height; ++y) {
          // Rows are pitch bytes apart, which can differ from the width because of padding or
          // one-bit packing.
          const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
          for (int x = 0; x < g.width; ++x) {
            // One-bit rows hold the leftmost pixel in the highest bit: pixel 10 is in byte 1,
            // shifted right by 5. Set bits become 255, so both modes yield the same 0..255
            // coverage.
            uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0) : row[x];
            g.coverage[static_cast<size_t>(y) * g.width + x] = v;
          }
        }
        return g;
      }
    }
  }
#endif
  // No glyph: an advance from the average width (monospaced guess), nothing drawn.
  double angle = escapement / 10.0 * M_PI / 180.0;
  // In 26.6 fixed point: an average width of 7 gives 448, which advance() rounds back to 7.
  // Control bytes take no room.
  int adv = byte < 0x20 ? 0 : aveCharWidth * 64;
  g.advanceX = static_cast<int>(std::lround(adv * std::cos(angle)));
  g.advanceY = -static_cast<int>(std::lround(adv * std::sin(angle)));
  return g;
}

// Without a font object the zeroed record stands in, which cv_fontRealize turns into regular
// DejaVu Sans in a 16-pixel cell.
CvRealFont* cv_fontOf(CvDC* dc) {
  auto* f = cv_gdiAs<CvFontObj>(dc->s.font, CvHandleKind::Font);
  LOGFONTA lf{};
  if (f) lf = f->log;
  // The sign is taken from the logical height, since it chooses between em and cell size.
  int h = lf.lfHeight ? dc->toDevH(lf.lfHeight) * (lf.lfHeight < 0 ? -1 : 1) : 0;
  int w = lf.lfWidth ? dc->toDevW(lf.lfWidth) : 0;
  // A small height can scale down to 0, which would mean the default 16-pixel cell; one pixel with
  // the right sign is used instead.
  if (lf.lfHeight && h == 0) h = lf.lfHeight < 0 ? -1 : 1;
  return cv_fontRealize(lf, h, w);
}
