// Where the pcode cannot express a declaration, the compiler says which limit it passed,
// once, on the line that passes it (and at once: a long list is not read first): more
// than 65,535 statics in a module, more than 255 locals or parameters in a function, more
// than 32,767 parameters of a codeblock, a chain of more than 4,096 defines. The sources
// are written by lang_limit_errors.gen.

#include "limits.ch"

PROCEDURE Main()
RETURN
