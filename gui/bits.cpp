// Bit and word functions. Arguments are 32-bit values (numbers modulo 2^32); results of
// the bitwise operations are signed 32-bit numbers, words and bytes unsigned.

#include "gui/args.h"
#include "platform/win/address.h"
#include "platform/win/record.h"
#include "vm/extend.h"

// NOR( n, ... ): the bitwise OR of all arguments, 0 without any.
CV_FUNC(NOR) {
  uint32_t v = 0;
  for (int i = 1, count = cv_pcount(); i <= count; ++i) v |= cv_guiU32(i);
  cv_guiRetI32(static_cast<int32_t>(v));
}

// NAND( n, ... ): the bitwise AND of all arguments, -1 (every bit) without any.
CV_FUNC(NAND) {
  uint32_t v = 0xFFFFFFFFu;
  for (int i = 1, count = cv_pcount(); i <= count; ++i) v &= cv_guiU32(i);
  cv_guiRetI32(static_cast<int32_t>(v));
}

CV_FUNC(NNOT) { cv_guiRetI32(static_cast<int32_t>(~cv_guiU32(1))); }

CV_FUNC(LAND) { cv_retl((cv_guiU32(1) & cv_guiU32(2)) != 0); }

CV_FUNC(NLOWORD) { cv_retnl(LOWORD(cv_guiU32(1))); }

CV_FUNC(NHIWORD) { cv_retnl(HIWORD(cv_guiU32(1))); }

CV_FUNC(NLOBYTE) { cv_retnl(cv_guiU32(1) & 0xFF); }

// NMAKELONG( low, high ): low as an unsigned word plus high as a signed word x 65536.
CV_FUNC(NMAKELONG) {
  const long low = LOWORD(cv_guiU32(1));
  const long high = static_cast<int16_t>(LOWORD(cv_guiU32(2)));
  cv_retnl(low + high * 65536L);
}

// NPTRWORD( address ): the word stored at a pseudo-address; 0 for a number that names
// no block of the interface (nothing is read outside the blocks it gave out).
CV_FUNC(NPTRWORD) {
  const auto* p = static_cast<const unsigned char*>(cv_addrResolve(cv_guiU32(1), 2));
  cv_retnl(p ? static_cast<long>(cv_get16(p, 0)) : 0);
}
