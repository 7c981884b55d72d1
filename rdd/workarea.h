// The generic work area's pieces shared by the files of this layer and the drivers:
// scopes (dbEval, locate, filter), relations, record transfer, and small helpers.
#pragma once

#include <cstdint>

#include "rdd/rdd.h"

// fieldInfo codes (the structure array's columns).
enum : uint16_t { CV_DBS_NAME = 1, CV_DBS_TYPE = 2, CV_DBS_LEN = 3, CV_DBS_DEC = 4 };

// The type letter of a field type code: "C", "M", "D", "L", "N", "U" for others.
const char* cv_waTypeLetter(uint16_t type);

// Evaluates the block through the area (evalBlock) and answers whether it gave .T.
bool cv_waEvalTrue(CvArea* area, const CvItem* block);

// Scopes.
CvErrCode cv_waDbEval(CvArea* area, const CvEvalInfo* info);
CvErrCode cv_waClearFilter(CvArea* area);
CvErrCode cv_waClearLocate(CvArea* area);
CvErrCode cv_waFilterText(CvArea* area, CvItem* out);
CvErrCode cv_waSetFilter(CvArea* area, const CvFilterInfo* info);
CvErrCode cv_waSetLocate(CvArea* area, const CvScopeInfo* info);

// Relations.
CvErrCode cv_waSyncChildren(CvArea* area);
CvErrCode cv_waClearRel(CvArea* area);
CvErrCode cv_waRelArea(CvArea* area, uint16_t n, uint16_t* out);
CvErrCode cv_waRelEval(CvArea* area, CvRelInfo* relation);
CvErrCode cv_waRelText(CvArea* area, uint16_t n, CvItem* out);
CvErrCode cv_waSetRel(CvArea* area, const CvRelInfo* relation);
// Removes every relation of an open area whose child is this area.
void cv_waDropRelationsInto(CvArea* child);

// Record transfer, field by field.
CvErrCode cv_waTrans(CvArea* area, CvTransInfo* info);
CvErrCode cv_waTransRec(CvArea* area, CvTransInfo* info);

// Scope walking shared by dbEval, trans and sort: positions the area as the scope
// says and calls visit for every record of it (for condition applied); visit answers
// false to stop. Answers failure when a move failed.
CvErrCode cv_waWalkScope(CvArea* area, const CvEvalInfo* scope, bool (*visit)(CvArea* area, void* cargo),
                         void* cargo);
