// Only regular files are included: a device that never ends and a folder are refused.
#include "/dev/zero"
#include "/tmp"
PROCEDURE Main()
RETURN
