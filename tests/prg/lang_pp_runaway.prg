// Rules whose results match them again are stopped with an error naming the statement
// and the rule; nothing runs.
#xcommand LOOPING <x>     => LOOPING <x> + 1
#xtranslate GROW( <x> )   => GROW( <x> ) + GROW( <x> )
#xcommand WIDEN <*x*>     => WIDEN <x> <x>

PROCEDURE Main()
   ? "never run"
   LOOPING 1
   ? GROW( 1 )
   WIDEN a
   ? "the other statements are still read"
RETURN
