// The shadow screen's grid operations.

#include "terminal/cells.h"

#include <algorithm>

// Keeps a grid of character cells in one row-by-row array, with a dirty flag for each row that
// tells the renderer what to redraw. The changing operations clip to the grid first and mark only
// rows they reach, whether or not the contents differ. Resizing builds the new grid beside the old
// one, because reading old cells depends on the old column count; the sizes change only after the
// copy.
void CvCellBuffer::resize(int rows, int cols) {
  std::vector<CvCell, CvXAllocator<CvCell>> next(static_cast<size_t>(rows) * cols, CV_CELL_BLANK);
  for (int r = 0; r < std::min(rows, rows_); ++r)
    for (int c = 0; c < std::min(cols, cols_); ++c) next[static_cast<size_t>(r) * cols + c] = at(r, c);
  cells_.swap(next);
  rows_ = rows;
  cols_ = cols;
  dirty_.assign(static_cast<size_t>(rows), 1);
}

void CvCellBuffer::markAllDirty() { std::fill(dirty_.begin(), dirty_.end(), 1); }

// A rectangle wholly off the grid comes back with top > bottom or left > right, so callers must
// test empty() before using it.
CvRect CvCellBuffer::clip(CvRect r) const {
  return {std::max(r.top, 0), std::max(r.left, 0), std::min(r.bottom, rows_ - 1), std::min(r.right, cols_ - 1)};
}

void CvCellBuffer::write(int row, int col, const uint8_t* text, size_t count, uint8_t attr) {
  if (row < 0 || row >= rows_ || count == 0) return;
  long first = col, last = col + static_cast<long>(count) - 1;  // columns of the text
  if (last < 0 || first >= cols_) return;
  // Number of leading characters left of the grid. With col -2 and 5 characters, skip is 2:
  // text[2] to text[4] land in columns 0 to 2.
  const long skip = first < 0 ? -first : 0;
  last = std::min<long>(last, cols_ - 1);
  CvCell* out = &cells_[static_cast<size_t>(row) * cols_];
  for (long c = first + skip, i = skip; c <= last; ++c, ++i) out[c] = {text[i], attr};
  mark(row);
}

void CvCellBuffer::put(int row, int col, CvCell cell) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
  cells_[static_cast<size_t>(row) * cols_ + col] = cell;
  mark(row);
}

void CvCellBuffer::fill(CvRect r, CvCell cell) {
  r = clip(r);
  if (r.empty()) return;
  for (int y = r.top; y <= r.bottom; ++y) {
    CvCell* line = &cells_[static_cast<size_t>(y) * cols_];
    std::fill(line + r.left, line + r.right + 1, cell);
    mark(y);
  }
}

void CvCellBuffer::paint(CvRect r, uint8_t attr) {
  r = clip(r);
  if (r.empty()) return;
  for (int y = r.top; y <= r.bottom; ++y) {
    CvCell* line = &cells_[static_cast<size_t>(y) * cols_];
    for (int x = r.left; x <= r.right; ++x) line[x].attr = attr;
    mark(y);
  }
}

void CvCellBuffer::scroll(CvRect r, int rows, int cols, uint8_t attr) {
  r = clip(r);
  if (r.empty()) return;
  const CvCell blank{' ', attr};
  // A shift by the full height or width leaves nothing to keep, so this case, like no shift at
  // all, becomes a plain fill.
  if ((rows == 0 && cols == 0) || rows >= r.height() || -rows >= r.height() || cols >= r.width() ||
      -cols >= r.width()) {
    fill(r, blank);
    return;
  }
  // Each destination cell takes the cell rows below and cols to the right of it, when
  // that lies inside the rectangle. A copy of the rectangle keeps the sources intact.
  const int h = r.height(), w = r.width();
  std::vector<CvCell, CvXAllocator<CvCell>> copy(static_cast<size_t>(h) * w);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) copy[static_cast<size_t>(y) * w + x] = at(r.top + y, r.left + x);
  for (int y = 0; y < h; ++y) {
    CvCell* line = &cells_[static_cast<size_t>(r.top + y) * cols_];
    // With height 5 and rows 1, row 0 takes row 1, while row 4 would need row 5 and becomes blank.
    const int sy = y + rows;
    for (int x = 0; x < w; ++x) {
      const int sx = x + cols;
      line[r.left + x] = sy >= 0 && sy < h && sx >= 0 && sx < w ? copy[static_cast<size_t>(sy) * w + sx] : blank;
    }
    mark(r.top + y);
  }
}

// out needs 2 bytes for every cell of the unclipped rectangle, so the layout does not depend on
// the grid.
void CvCellBuffer::save(CvRect r, uint8_t* out) const {
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) {
      // Tested before reading because at() does no bounds check.
      const bool on = y >= 0 && y < rows_ && x >= 0 && x < cols_;
      const CvCell cell = on ? at(y, x) : CV_CELL_BLANK;
      *out++ = cell.ch;
      *out++ = cell.attr;
    }
}

void CvCellBuffer::restore(CvRect r, const uint8_t* in, size_t size) {
  size_t cells = size / 2;
  // The input advances past off-grid cells too, which keeps the rest aligned with what save wrote.
  // An odd last byte is ignored.
  for (int y = r.top; y <= r.bottom && cells; ++y)
    for (int x = r.left; x <= r.right && cells; ++x, --cells, in += 2) put(y, x, {in[0], in[1]});
}
