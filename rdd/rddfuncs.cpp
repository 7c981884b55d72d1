// Registry functions of the language: RDDREGISTER, the default driver, RDDLIST, RDDNAME.
#include <cctype>
#include <cstring>

#include "objects/error.h"
#include "rdd/dbcmd.h"
#include "vm/array.h"
#include "vm/extend.h"
#include "vm/fatal.h"

namespace {

// Gives programs the driver registry: registering a driver, reading and changing the default,
// listing the registered names, and naming the driver of the current area. The three functions
// that set the default share setDefault and differ only in whether an unknown name is refused.
// Names pass through upperCut first, since the registry compares exactly and stores upper case. It
// keeps at most 32 characters, so an output buffer needs 33 bytes.
void upperCut(const char* text, char* out) {
  size_t n = 0;
  for (; text[n] && n < 32; ++n) out[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[n])));
  out[n] = '\0';
}

// The default driver: answers the one before; a non-empty text becomes the new default
// when check passes.
void setDefault(const char* operation, bool check) {
  // Taken before the change, because cv_rddDefaultDriver hands out the registry's own buffer,
  // which the set below overwrites.
  cv_retc(cv_rddDefaultDriver());
  const char* text = cv_param(1, ITEM_STRING) ? cv_parc(1) : nullptr;
  if (!text || !*text) return;
  char name[33];
  upperCut(text, name);
  if (check && !cv_rddFindNode(name)) {
    cv_errorDbcmd(CV_EG_ARG, 1015, nullptr, operation);
    return;
  }
  cv_rddSetDefaultDriver(name);
}

}  // namespace

CV_FUNC(RDDREGISTER) {
  const char* text = cv_param(1, ITEM_STRING) ? cv_parc(1) : "";
  char name[33];
  upperCut(text, name);
  const uint16_t kind = static_cast<uint16_t>(cv_param(2, ITEM_NUMERIC) ? cv_parni(2) : 0);
  const int rc = cv_rddRegister(name, kind);
  // A result of 1, name already registered, passes silently and leaves the first registration's
  // kind in place.
  if (rc == 2 || rc == 3) cv_errorFatal(CV_FATAL_RDD, "RDD invalid or failed to load", nullptr, nullptr);
}

CV_FUNC(__RDDSETDEFAULT) { setDefault("__RDDSETDEFAULT", false); }
CV_FUNC(RDDSETDEFAULT) { setDefault("RDDSETDEFAULT", true); }
CV_FUNC(DBSETDRIVER) { setDefault("DBSETDRIVER", true); }

CV_FUNC(RDDLIST) {
  const int kind = cv_param(1, ITEM_NUMERIC) ? cv_parni(1) : 0;
  CvItem* list = cv_itemNew(nullptr);
  cv_arrayNew(list, 0);
  CvItem* name = cv_itemNew(nullptr);
  // Ids are list positions without gaps, so the first missing node ends the loop.
  for (uint16_t id = 0; CvRddNode* d = cv_rddNodeById(id); ++id) {
    if (kind != 0 && d->kind != kind) continue;
    cv_itemPutC(name, d->name);
    cv_arrayAdd(list, name);
  }
  cv_itemRelease(name);
  cv_itemReturn(list);
  cv_itemRelease(list);
}

CV_FUNC(RDDNAME) {
  CvArea* area = cv_dbcmdArea("RDDNAME");
  char name[33] = "";
  if (area) SELF_SYSNAME(area, name);
  cv_retc(name);
}
