// CV_UI_SCRIPT naming something that is not a regular file (here /dev/urandom, a device
// that never ends and was read until memory ran out) is refused with a message naming
// it; the program runs on without a script, its boxes taking their default answers.

PROCEDURE Main()
   MsgInfo( "hello" )
   ? "after"
RETURN
