/*
 * fileio.ch: modes and origins of the low-level file functions (FOpen, FCreate, FSeek).
 */

// FOpen access, one of
#define FO_READ           0
#define FO_WRITE          1
#define FO_READWRITE      2

// plus one sharing mode
#define FO_COMPAT         0
#define FO_EXCLUSIVE      16
#define FO_DENYWRITE      32
#define FO_DENYREAD       48
#define FO_DENYNONE       64
#define FO_SHARED         64

// FCreate attributes (only FC_READONLY has an effect)
#define FC_NORMAL         0
#define FC_READONLY       1
#define FC_HIDDEN         2
#define FC_SYSTEM         4

// FSeek origins
#define FS_SET            0
#define FS_RELATIVE       1
#define FS_END            2

// what FOpen and FCreate answer on failure
#define F_ERROR           ( -1 )
