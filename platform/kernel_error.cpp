// The last error and the system's texts for error codes (platform/kernel.h).

#include <cstdio>
#include <cstring>

#include "platform/kernel.h"

namespace {

// Holds the last error code and turns codes into readable text. The code lives in one plain
// variable shared by all callers, not one per thread, and it stays until the next SetLastError.
// FormatMessageA gets its text from cv_errorText, which searches the table and makes up a numbered
// sentence for codes it lacks, so a lookup always yields some text.
DWORD s_lastError = 0;

struct ErrorText {
  DWORD code;
  const char* text;
};

// Sorted by code.
constexpr ErrorText kTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory is available to process this command."},
    {ERROR_BAD_FORMAT, "The program has a format the system cannot run."},
    {ERROR_OUTOFMEMORY, "Not enough memory is available to complete this operation."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The file name, folder name or volume label syntax is incorrect."},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, "The file name or extension is too long."},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
    {ERROR_INVALID_MENU_HANDLE, "Invalid menu handle."},
    {ERROR_INVALID_CURSOR_HANDLE, "Invalid cursor handle."},
    {ERROR_INVALID_ACCEL_HANDLE, "Invalid accelerator table handle."},
    {ERROR_TLW_WITH_WSCHILD, "Cannot create a top-level child window."},
    {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class."},
    {ERROR_WINDOW_OF_OTHER_THREAD, "Invalid window; it belongs to another thread."},
    {ERROR_CLASS_ALREADY_EXISTS, "Class already exists."},
    {ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist."},
    {ERROR_INVALID_INDEX, "Invalid index."},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, "The specified resource type cannot be found in the image file."},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "The specified resource name cannot be found in the image file."},
};

}  // namespace

DWORD GetLastError() { return s_lastError; }

void SetLastError(DWORD code) { s_lastError = code; }

std::string cv_errorText(DWORD code) {
  // The scan is linear and stops at the first match, so it does not depend on the table's order.
  for (const ErrorText& e : kTexts) {
    if (e.code == code) return e.text;
  }
  // The longest result, for 4294967295, takes 25 characters and a terminator, so 40 bytes are
  // enough.
  char text[40];
  std::snprintf(text, sizeof text, "Unknown error %u.", static_cast<unsigned>(code));
  return text;
}

DWORD FormatMessageA(DWORD flags, const void*, DWORD messageId, DWORD, char* buffer, DWORD size, void*) {
  // FORMAT_MESSAGE_ALLOCATE_BUFFER is refused because in that mode buffer would be the place to
  // store a pointer, not room for text. A size of 0 must be stopped here, since size - 1 below
  // would wrap to a huge unsigned value.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) || !buffer || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string text = cv_errorText(messageId);
  // With a size of 10, "Access is denied." is cut to the 9 characters "Access is" and the
  // terminator. A size of 1 stores only the terminator and returns 0 without setting the last
  // error.
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}
