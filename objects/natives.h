// The objects layer's native run-time-level functions (class primitives, object
// functions, error block and raisers, console error handler), for its symbol table.
#pragma once

#include "vm/extend.h"

CV_FUNC(__CLSNEW);
CV_FUNC(__CLSADDMSG);
CV_FUNC(__CLSDELMSG);
CV_FUNC(__CLSMODMSG);
CV_FUNC(__CLSINST);
CV_FUNC(__CLSINSTSUPER);
CV_FUNC(__CLS_CNTDATA);
CV_FUNC(__CLS_CNTCLSDATA);
CV_FUNC(__CLS_INCDATA);
CV_FUNC(__CLS_DECDATA);
CV_FUNC(__OBJGETCLSNAME);
CV_FUNC(__CLASSNAME);
CV_FUNC(__OBJHASMSG);
CV_FUNC(__OBJCLONE);
CV_FUNC(__OBJSENDMSG);
CV_FUNC(__GETMESSAGE);
CV_FUNC(__CLSPARENT);
CV_FUNC(__CLS_PARAM);

CV_FUNC(ERRORBLOCK);
CV_FUNC(__ERRRT_BASE);
CV_FUNC(__ERRRT_SBASE);
CV_FUNC(__ERRCONSOLE);
