// A pcode buffer with labels and jumps of unknown distance. Jumps take the shortest form
// that fits (NEAR s8, plain s16, FAR s24); finish() settles the forms and the offsets.
// Offsets are relative to the first byte of the jump instruction.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace cvc {

enum class JumpKind : uint8_t { Always, IfFalse, IfTrue, SeqBegin, SeqEnd };

class Code {
 public:
  void op(uint8_t b) { raw_.push_back(b); }
  void u8(uint8_t b) { raw_.push_back(b); }
  void u16(uint16_t v) {
    raw_.push_back(static_cast<uint8_t>(v));
    raw_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) raw_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void dbl(double d) {
    uint8_t b[8];
    std::memcpy(b, &d, 8);  // little-endian host, as the machine reads it
    raw_.insert(raw_.end(), b, b + 8);
  }
  void bytes(std::string_view s) { raw_.insert(raw_.end(), s.begin(), s.end()); }
  void bytes(const std::vector<uint8_t>& v) { raw_.insert(raw_.end(), v.begin(), v.end()); }

  int newLabel() {
    labels_.push_back(kUnplaced);
    return static_cast<int>(labels_.size() - 1);
  }
  void place(int label) { labels_[label] = raw_.size(); }
  void jump(JumpKind kind, int label) {
    jumps_.push_back({raw_.size(), kind, label, 0});
    raw_.push_back(0);  // opcode, decided by finish()
  }
  size_t size() const { return raw_.size(); }
  bool empty() const { return raw_.empty(); }
  // The final bytes; false when a jump distance does not fit 24 bits.
  bool finish(std::vector<uint8_t>& out) const;

 private:
  static constexpr size_t kUnplaced = static_cast<size_t>(-1);
  struct Jump {
    size_t pos;  // raw offset of the opcode byte
    JumpKind kind;
    int label;
    int form;  // 0 s8, 1 s16, 2 s24
  };
  std::vector<uint8_t> raw_;
  std::vector<size_t> labels_;
  std::vector<Jump> jumps_;
};

}  // namespace cvc
