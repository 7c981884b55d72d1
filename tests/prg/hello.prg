// The first program: ./run.sh tests/prg/hello.prg
PROCEDURE Main()

   ? "Hello, world"

RETURN
