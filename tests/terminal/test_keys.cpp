// The key pipeline without a terminal: bytes through the decoder, the raw-code rules and
// the translation table, as tables of cases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/keycodes.h"
#include "terminal/keydecode.h"

namespace {

// Decodes the bytes (all arrived at once at time 0, then the time-out passes) and answers
// the key code of every record for a read with the mask.
std::vector<int> keys(const std::string& bytes, int mask = CV_INKEY_KEYBOARD) {
  CvKeyDecoder decoder;
  CvMouseState mouse;
  decoder.feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0);
  std::vector<int> out;
  CvInputRecord record;
  while (decoder.next(record, 1000)) {
    const int raw = cv_keyRawCode(record, mask, mouse);
    const int key = cv_keyTranslate(raw, mask);
    if (key != 0) out.push_back(key);
  }
  return out;
}

struct Case {
  const char* what;
  std::string bytes;
  std::vector<int> want;
};

TEST(Keys, TypedBytesGiveTheKeyCodes) {
  const Case cases[] = {
      {"a", "a", {97}},
      {"A", "A", {65}},
      {"Enter", "\r", {13}},
      {"Tab", "\t", {9}},
      {"Shift+Tab", "\x1b[Z", {271}},
      {"Backspace DEL", "\x7f", {8}},
      {"Backspace BS", "\x08", {8}},
      {"Esc alone", "\x1b", {27}},
      {"Up", "\x1b[A", {5}},
      {"Down", "\x1b[B", {24}},
      {"Left", "\x1b[D", {19}},
      {"Right", "\x1b[C", {4}},
      {"Home", "\x1b[H", {1}},
      {"End", "\x1b[F", {6}},
      {"Up, application mode", "\x1bOA", {5}},
      {"Home ~", "\x1b[1~", {1}},
      {"Home 7~", "\x1b[7~", {1}},
      {"End ~", "\x1b[4~", {6}},
      {"End 8~", "\x1b[8~", {6}},
      {"PgUp", "\x1b[5~", {18}},
      {"PgDn", "\x1b[6~", {3}},
      {"Ins", "\x1b[2~", {22}},
      {"Del", "\x1b[3~", {7}},
      {"F1", "\x1bOP", {28}},
      {"F2", "\x1bOQ", {-1}},
      {"F1 ~", "\x1b[11~", {28}},
      {"F1 Linux console", "\x1b[[A", {28}},
      {"F5", "\x1b[15~", {-4}},
      {"F10", "\x1b[21~", {-9}},
      {"F11", "\x1b[23~", {-40}},
      {"F12", "\x1b[24~", {-41}},
      {"Shift+F1", "\x1b[1;2P", {-10}},
      {"Ctrl+F1", "\x1b[1;5P", {-20}},
      {"Alt+F1", "\x1b[1;3P", {-30}},
      {"Ctrl+Left", "\x1b[1;5D", {26}},
      {"Ctrl+Right", "\x1b[1;5C", {2}},
      {"Ctrl+Up", "\x1b[1;5A", {397}},
      {"Ctrl+Down", "\x1b[1;5B", {401}},
      {"Ctrl+Home", "\x1b[1;5H", {29}},
      {"Ctrl+End", "\x1b[1;5F", {23}},
      {"Ctrl+PgUp", "\x1b[5;5~", {31}},
      {"Ctrl+PgDn", "\x1b[6;5~", {30}},
      {"Alt+Up", "\x1b[1;3A", {408}},
      {"Alt+Left", "\x1b[1;3D", {411}},
      {"Alt+Down", "\x1b[1;3B", {416}},
      {"Alt+Up as ESC ESC [ A", "\x1b\x1b[A", {408}},
      {"Alt+A", "\x1b" "a", {286}},
      {"Alt+Z", "\x1bz", {300}},
      {"Alt+1", "\x1b" "1", {376}},
      {"Alt+C", "\x1b" "c", {302}},
      {"Ctrl+A", "\x01", {1}},
      {"Ctrl+C", "\x03", {3}},
      {"Ctrl+J", "\n", {10}},
      {"Ctrl+Z", "\x1a", {26}},
      {"Ctrl+Space", std::string(1, '\0'), {259}},
      {"Ctrl+\\", "\x1c", {28}},
      {"keypad Enter", "\x1bOM", {13}},
      {"UTF-8 e acute", "\xc3\xa9", {130}},
      {"UTF-8 sharp s", "\xc3\x9f", {225}},
      {"UTF-8 without CP437 form", "\xe2\x82\xac" "x", {120}},
      {"bad UTF-8 lead", "\xff" "x", {120}},
      {"unknown report swallowed", "\x1b[?1;2c" "x", {120}},
      {"bracketed paste mark swallowed", "\x1b[200~" "x", {120}},
      {"over-long sequence dropped whole", "\x1b[" + std::string(40, '1') + "A" "x", {120}},
      {"several keys in one read", "ab\x1b[A\r", {97, 98, 5, 13}},
  };
  for (const Case& c : cases) EXPECT_EQ(keys(c.bytes), c.want) << c.what;
}

TEST(Keys, RawModeGivesVirtualKeysWithModifierBits) {
  const int raw = CV_INKEY_KEYBOARD | CV_INKEY_RAW | CV_INKEY_NOTRANS;
  EXPECT_EQ(keys("a", raw), std::vector<int>{65 + 256});
  EXPECT_EQ(keys("\x1b[A", raw), std::vector<int>{38 + 256 + 512});
  EXPECT_EQ(keys("\x1b[1;5D", raw), std::vector<int>{37 + 256 + 512 + 2048});
  EXPECT_EQ(keys("A", raw), std::vector<int>{65 + 256 + 1024});
  EXPECT_EQ(keys("\x1b" "a", raw), std::vector<int>{65 + 256 + 8192});
  // Untranslated: the raw codes themselves.
  EXPECT_EQ(keys("\x1b[A", CV_INKEY_KEYBOARD | CV_INKEY_NOTRANS), std::vector<int>{1096});
  EXPECT_EQ(keys("\x1bOP", CV_INKEY_KEYBOARD | CV_INKEY_NOTRANS), std::vector<int>{315});
}

TEST(Keys, SplitReadsAndTheEscTimeout) {
  CvKeyDecoder d;
  CvInputRecord r;
  CvMouseState m;
  auto code = [&] { return cv_keyTranslate(cv_keyRawCode(r, CV_INKEY_KEYBOARD, m), CV_INKEY_KEYBOARD); };
  // A sequence split across two reads within the time-out is one key.
  d.feed(reinterpret_cast<const uint8_t*>("\x1b["), 2, 100);
  EXPECT_FALSE(d.next(r, 120));
  EXPECT_TRUE(d.waiting());
  EXPECT_EQ(d.deadline(), 100 + CV_ESC_TIMEOUT_MS);
  d.feed(reinterpret_cast<const uint8_t*>("A"), 1, 130);
  ASSERT_TRUE(d.next(r, 130));
  EXPECT_EQ(code(), 5);
  // ESC alone waits for the time-out, then is the Esc key; what follows is its own key.
  d.feed(reinterpret_cast<const uint8_t*>("\x1b"), 1, 200);
  EXPECT_FALSE(d.next(r, 249));
  ASSERT_TRUE(d.next(r, 250));
  EXPECT_EQ(code(), 27);
  d.feed(reinterpret_cast<const uint8_t*>("a"), 1, 300);
  ASSERT_TRUE(d.next(r, 300));
  EXPECT_EQ(code(), 97);
  // ESC [ left alone is Alt+[.
  d.feed(reinterpret_cast<const uint8_t*>("\x1b["), 2, 400);
  ASSERT_TRUE(d.next(r, 460));
  EXPECT_EQ(cv_keyRawCode(r, CV_INKEY_KEYBOARD, m), 26 + 384);
  // A UTF-8 character split across reads.
  d.feed(reinterpret_cast<const uint8_t*>("\xc3"), 1, 500);
  EXPECT_FALSE(d.next(r, 501));
  d.feed(reinterpret_cast<const uint8_t*>("\xa9"), 1, 502);
  ASSERT_TRUE(d.next(r, 502));
  EXPECT_EQ(code(), 130);
  // An over-long sequence whose final byte comes in a later read is still dropped whole.
  const std::string part(40, '1');
  d.feed(reinterpret_cast<const uint8_t*>("\x1b["), 2, 600);
  d.feed(reinterpret_cast<const uint8_t*>(part.data()), part.size(), 600);
  EXPECT_FALSE(d.next(r, 600));
  d.feed(reinterpret_cast<const uint8_t*>("1~b"), 3, 610);
  ASSERT_TRUE(d.next(r, 610));
  EXPECT_EQ(code(), 98);
  EXPECT_FALSE(d.waiting());
}

TEST(Keys, MouseReportsGiveTheMouseCodes) {
  const int all = CV_INKEY_MOVE | CV_INKEY_LDOWN | CV_INKEY_LUP | CV_INKEY_RDOWN | CV_INKEY_RUP;
  CvKeyDecoder d;
  CvMouseState m;
  CvInputRecord r;
  std::vector<int> got;
  auto feed = [&](const char* bytes, uint64_t t) {
    d.feed(reinterpret_cast<const uint8_t*>(bytes), std::string(bytes).size(), t);
    while (d.next(r, t)) got.push_back(cv_keyRawCode(r, all, m));
  };
  feed("\x1b[<0;10;5M", 0);     // left down
  EXPECT_EQ(m.row, 4);
  EXPECT_EQ(m.col, 9);
  feed("\x1b[<0;10;5m", 10);    // left up
  feed("\x1b[<0;10;5M", 200);   // again on the same cell in time: double click
  feed("\x1b[<0;10;5m", 210);
  feed("\x1b[<2;3;3M", 2000);   // right down
  feed("\x1b[<2;3;3m", 2010);
  feed("\x1b[<35;7;8M", 3000);  // a move
  EXPECT_EQ(m.row, 7);
  feed("\x1b[<64;7;8M", 3100);  // the wheel gives nothing
  EXPECT_EQ(got, (std::vector<int>{1002, 1003, 1006, 1003, 1004, 1005, 1001}));
  // A read that asks for keys only takes mouse records without a code.
  d.feed(reinterpret_cast<const uint8_t*>("\x1b[<0;1;1M"), 9, 5000);
  ASSERT_TRUE(d.next(r, 5000));
  EXPECT_EQ(cv_keyRawCode(r, CV_INKEY_KEYBOARD, m), 0);
  // A move without the move bit gives nothing either.
  d.feed(reinterpret_cast<const uint8_t*>("\x1b[<32;1;1M"), 10, 6000);
  ASSERT_TRUE(d.next(r, 6000));
  EXPECT_EQ(cv_keyRawCode(r, CV_INKEY_LDOWN, m), 0);
}

TEST(Keys, TranslationTableRowsAndCounts) {
  const CvKeyRow* rows = nullptr;
  const size_t count = cv_keyTableRows(&rows);
  size_t raws = 0;
  for (size_t i = 0; i < count; ++i) raws += rows[i].count;
  // 152 key codes; Alt+Down (416 <- 464, 1232) included, identity rows included.
  EXPECT_EQ(count, 152u);
  EXPECT_EQ(raws, 235u);
  // Every raw code appears once.
  std::vector<int> all;
  for (size_t i = 0; i < count; ++i) all.insert(all.end(), rows[i].raws, rows[i].raws + rows[i].count);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  const struct {
    int raw, key;
  } sample[] = {{327, 1}, {1095, 1}, {1232, 416}, {464, 416}, {400, 272}, {409, 281}, {316, -1}, {324, -9},
                {699, -10}, {708, -19}, {472, -47}, {8, 8}, {127, 127}, {9999, 9999}, {97, 97}, {1001, 1001}};
  for (const auto& s : sample) EXPECT_EQ(cv_keyTranslate(s.raw, CV_INKEY_KEYBOARD), s.key) << s.raw;
  // Ctrl+1, Ctrl+= and Ctrl+; give no key; untranslated reads see them.
  for (int raw : {514, 525, 551}) {
    EXPECT_EQ(cv_keyTranslate(raw, CV_INKEY_KEYBOARD), 0) << raw;
    EXPECT_EQ(cv_keyTranslate(raw, CV_INKEY_NOTRANS), raw) << raw;
  }
}

}  // namespace
