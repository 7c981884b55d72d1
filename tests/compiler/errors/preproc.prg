// Preprocessor errors.
#include "does_not_exist.ch"
#define
#frobnicate
#define F( a, ) a
#ifdef ONE TWO
#endif
#ifdef NEVER
PROCEDURE Main()
RETURN
