// The preprocessor: #include, #define with and without parameters, #undef, #ifdef,
// #ifndef, #else, #endif; defines replace whole names only, case-sensitively.
#include "lang_preproc.ch"  // a comment may end any directive

#define GREETING "hello"
#define MAXOF( a, b ) IIf( ( a ) > ( b ), ( a ), ( b ) )
#define FEATURE  /* defined empty */

PROCEDURE Main()
   LOCAL GREETINGS := "a longer name is not replaced", greeting := "lower case"

   ? GREETING, INCLUDED
   ? SQUARE( 1 + 2 ), MAXOF( 3, 7 ), MAXOF( SQUARE( 3 ), 8 )
   ? GREETINGS
   ? greeting
#ifdef FEATURE
   ? "FEATURE is defined"
#else
   ? "not reached"
#endif
#undef FEATURE && gone from here on
#ifdef FEATURE // not any more
   ? "not reached"
#else
   ? "FEATURE is gone"
#endif
#ifndef NEVER /* a */ /* b */
   ? "NEVER is not defined"
#endif
#ifdef NEVER
#ifdef FEATURE
   ? "nested, not reached"
#endif
#else
   ? "nested blocks"
#endif
RETURN
