// Preprocessor errors.
#include "does_not_exist.ch"
#define
#frobnicate
#define F( a, ) a
#ifdef ONE TWO
#endif
#include "lang_preproc.ch" trailing
#undef ONE /* a comment that goes on
#ifdef NEVER
PROCEDURE Main()
RETURN
