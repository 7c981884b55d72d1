// The shadow screen: a grid of cells, each a CP437 character and the low 8 bits of its
// attribute (the layout of a saved screen region: character byte, attribute byte).
//
// Every write clips to the grid on all four sides. Rows changed since the renderer last
// looked are marked dirty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vm/memory.h"

struct CvCell {
  uint8_t ch;
  uint8_t attr;
  bool operator==(const CvCell&) const = default;
};

constexpr CvCell CV_CELL_BLANK{' ', 0x07};

// A rectangle of the grid, inclusive on all sides.
struct CvRect {
  int top, left, bottom, right;
  bool empty() const { return top > bottom || left > right; }
  int height() const { return empty() ? 0 : bottom - top + 1; }
  int width() const { return empty() ? 0 : right - left + 1; }
};

class CvCellBuffer {
 public:
  // Resizes the grid; cells inside both sizes keep their contents, new cells are blank
  // white on black. Every row becomes dirty.
  void resize(int rows, int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  const CvCell& at(int row, int col) const { return cells_[static_cast<size_t>(row) * cols_ + col]; }
  const CvCell* row(int r) const { return &cells_[static_cast<size_t>(r) * cols_]; }

  // The part of the rectangle that lies on the grid.
  CvRect clip(CvRect r) const;

  // count characters from (row, col) to the right, in attr; what lies off the grid is
  // dropped (a negative column drops the leading part).
  void write(int row, int col, const uint8_t* text, size_t count, uint8_t attr);
  void put(int row, int col, CvCell cell);
  void fill(CvRect r, CvCell cell);
  // Sets the attribute of every cell of the rectangle, characters unchanged.
  void paint(CvRect r, uint8_t attr);
  // Moves the rectangle's contents up by rows (down when negative) and left by cols
  // (right when negative); uncovered cells become blanks in attr. Both 0 clears it.
  void scroll(CvRect r, int rows, int cols, uint8_t attr);
  // Copies the rectangle (as given, not clipped) into out, 2 bytes a cell; cells off the
  // grid read as blank white on black.
  void save(CvRect r, uint8_t* out) const;
  // Copies cells from in back into the rectangle, at most size / 2 of them; cells off the
  // grid are skipped.
  void restore(CvRect r, const uint8_t* in, size_t size);

  bool dirty(int row) const { return dirty_[row] != 0; }
  void clean(int row) { dirty_[row] = 0; }
  void markAllDirty();

 private:
  void mark(int row) { dirty_[row] = 1; }

  int rows_ = 0, cols_ = 0;
  std::vector<CvCell, CvXAllocator<CvCell>> cells_;
  std::vector<uint8_t, CvXAllocator<uint8_t>> dirty_;
};
