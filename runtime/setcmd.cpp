// The functions behind SET CENTURY and SET DATE <country> (the standard command header):
//   __SETCENTURY( [lOn | "ON" | "OFF"] ) -> the century flag before the call
//       ON widens the date picture's year to four letters (yy -> yyyy), OFF narrows it
//       to two (yyyy -> yy); without an argument nothing changes.
//   __DFSET( cLong, cShort ): the date picture becomes cLong while the century is on,
//       else cShort.

#include <string>

#include "runtime/syslib.h"
#include "vm/extend.h"
#include "vm/set.h"

namespace {

bool onOff(const CvItem* v) {
  if (CV_IS_LOGICAL(v)) return v->item.asLogical.value != 0;
  if (CV_IS_STRING(v)) {  // as SET reads a logical setting: "ON" in any case
    const char* s = cv_itemGetCPtr(v);
    return cv_itemGetCLen(v) >= 2 && (s[0] == 'O' || s[0] == 'o') && (s[1] == 'N' || s[1] == 'n');
  }
  return false;
}

// Replaces every run of exactly `from` Y letters (either case, kept) by `to` letters.
std::string resizeYears(const std::string& pic, size_t from, size_t to) {
  std::string r;
  for (size_t i = 0; i < pic.size();) {
    char c = pic[i];
    if (c != 'y' && c != 'Y') {
      r += c;
      ++i;
      continue;
    }
    size_t j = i;
    while (j < pic.size() && pic[j] == c) ++j;
    r.append(j - i == from ? to : j - i, c);
    i = j;
  }
  return r;
}

}  // namespace

CV_FUNC(__SETCENTURY) {
  const bool before = cv_set.century;
  if (cv_pcount() >= 1) {
    const CvItem* v = cv_param(1, ITEM_ANY);
    const bool on = v && onOff(v);
    const char* t = cv_setDatePicture();
    std::string pic = t ? t : "";
    std::string next = on ? (before ? pic : resizeYears(pic, 2, 4)) : resizeYears(pic, 4, 2);
    if (next != pic) cv_setChangeDatePicture(next.data(), next.size());
  }
  cv_retl(before);
}

CV_FUNC(__DFSET) {
  const CvItem* full = cv_param(1, ITEM_STRING);
  const CvItem* brief = cv_param(2, ITEM_STRING);
  const CvItem* pick = cv_set.century ? full : brief;
  if (pick) cv_setChangeDatePicture(cv_itemGetCPtr(pick), cv_itemGetCLen(pick));
}
