// Included by lang_preproc.prg.
#define INCLUDED "from the include file"
#define SQUARE( n ) ( ( n ) * ( n ) )
