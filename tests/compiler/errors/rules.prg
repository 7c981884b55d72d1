// Malformed rules are reported with their line; the rest of the file is still read.
#command NOARROW <x>
#command UNBALANCED [<x> => Foo( <x> )
#command CLOSER <x>] => Foo( <x> )
#command UNKNOWN <x> => Foo( <y> )
#command TWICE <x> <x> => Foo( <x> )
#translate => Foo()
#xcommand OPENRESULT <x> => Foo( [<x> )
#error a message of the program's own
PROCEDURE Main()
   ? "unterminated
RETURN
