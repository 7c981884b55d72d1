// The DBF driver's methods, spread over the files of the driver and gathered into its
// table by rdd/dbf.cpp.
#pragma once

#include "rdd/dbf.h"

inline CvDbfArea* cv_dbf(CvArea* area) { return reinterpret_cast<CvDbfArea*>(area); }

// A pending relation is honoured before the area's state is read.
inline void cv_dbfHonour(CvDbfArea* a) {
  if (a->pendingRel) SELF_FORCEREL(&a->area);
}

// rdd/dbf_record.cpp: records and navigation
CvErrCode cv_dbfBof(CvArea* area, bool* out);
CvErrCode cv_dbfEof(CvArea* area, bool* out);
CvErrCode cv_dbfFound(CvArea* area, bool* out);
CvErrCode cv_dbfGoBottom(CvArea* area);
CvErrCode cv_dbfGoTo(CvArea* area, uint32_t record);
CvErrCode cv_dbfGoToId(CvArea* area, const CvItem* id);
CvErrCode cv_dbfGoTop(CvArea* area);
CvErrCode cv_dbfSkip(CvArea* area, long count);
CvErrCode cv_dbfSkipRaw(CvArea* area, long count);
CvErrCode cv_dbfAppend(CvArea* area, bool unlockOthers);
CvErrCode cv_dbfDeleteRec(CvArea* area);
CvErrCode cv_dbfDeleted(CvArea* area, bool* out);
CvErrCode cv_dbfGoCold(CvArea* area);
CvErrCode cv_dbfGoHot(CvArea* area);
CvErrCode cv_dbfPutRec(CvArea* area, const uint8_t* buffer);
CvErrCode cv_dbfRecall(CvArea* area);
CvErrCode cv_dbfRecCountM(CvArea* area, uint32_t* out);
CvErrCode cv_dbfRecNo(CvArea* area, CvItem* out);
CvErrCode cv_dbfChildSync(CvArea* area, CvRelInfo* relation);
CvErrCode cv_dbfForceRel(CvArea* area);
CvErrCode cv_dbfChildStart(CvArea* area, CvRelInfo* relation);
CvErrCode cv_dbfChildEnd(CvArea* area, CvRelInfo* relation);
CvErrCode cv_dbfSetFilter(CvArea* area, const CvFilterInfo* info);
// Drops what was read ahead (after writes by others may have happened).
void cv_dbfForgetAhead(CvDbfArea* a);
// Writes the run of pending appended records (no header); CV_FAILURE after the error.
CvErrCode cv_dbfFlushRun(CvDbfArea* a);
// Whether the header's date (as this area last wrote or read it) is today's.
bool cv_dbfDatedToday(const CvDbfArea* a);
// Fills the buffer as the empty record past the end.
void cv_dbfBlankRecord(CvDbfArea* a);

// rdd/dbf_value.cpp: field values
CvErrCode cv_dbfGetValue(CvArea* area, uint16_t field, CvItem* out);
CvErrCode cv_dbfPutValue(CvArea* area, uint16_t field, const CvItem* value);
CvErrCode cv_dbfGetVarLen(CvArea* area, uint16_t field, uint32_t* out);

// rdd/dbf_lock.cpp
CvErrCode cv_dbfLock(CvArea* area, CvLockInfo* info);
CvErrCode cv_dbfUnlock(CvArea* area, uint32_t record);

// rdd/dbf_pack.cpp
CvErrCode cv_dbfPack(CvArea* area);
CvErrCode cv_dbfZap(CvArea* area);
CvErrCode cv_dbfSort(CvArea* area, const CvSortInfo* info);
CvErrCode cv_dbfTrans(CvArea* area, CvTransInfo* info);
CvErrCode cv_dbfTransRec(CvArea* area, CvTransInfo* info);

// rdd/dbf.cpp
CvErrCode cv_dbfWriteDBHeader(CvArea* area);
// Error through the area with the table's name as file name.
uint16_t cv_dbfError(CvDbfArea* a, uint16_t genCode, uint16_t subCode, int osCode = 0, uint16_t flags = 0);
