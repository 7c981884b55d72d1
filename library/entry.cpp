// The module library's entry point. Registration runs earlier, from the shared object's
// constructor (the generated module); the entry point only answers that loading may go on.

extern "C" __attribute__((visibility("default"))) int DllEntryPoint(void* instance, unsigned reason, void* reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return 1;
}
