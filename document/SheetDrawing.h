#pragma once
// The arithmetic of printing one sheet of labels: which page a sheet prints, the label number
// of its first cell, and which cells it fills (pure functions, so the print loop and its tests
// share them); and the cell loop that sheet printing and the print preview share.
#include "platform/Rect.h"
#include "platform/Types.h"

#include <functional>
#include <vector>

class CLabelsDoc;
namespace plat {
class Dc;
}

struct SheetStart {
    int32 page = 0;        // the page number the sheet prints
    int32 firstNumber = 0; // the label number of its first cell
};

// Sheet s (from 1) of a document of pageCount pages from firstPage; the sheet is across x down
// with printing starting at {firstColumn, firstRow} (from 1; 0 or less starts at the first);
// labelCounter is the first sheet's first number and counterOffset what later rounds take off.
SheetStart ComputeSheetStart(int32 pageCount, int32 firstPage, int32 sheet, int32 across,
                             int32 down, int32 firstColumn, int32 firstRow, int32 labelCounter,
                             int32 counterOffset);

struct SheetCell {
    int32 column = 0; // from 0
    int32 row = 0;
    int32 number = 0; // the label number printed there
};

// The cells sheet printing fills, in order: rows from firstRow, the first of them from
// firstColumn. Without a record source (gotoRecord empty) a cell is printed while its number is
// not beyond lastNumber; with one, the sheet also ends at the first number whose record
// (number - 1) cannot be made current.
std::vector<SheetCell> ListSheetCells(int32 across, int32 down, int32 firstColumn, int32 firstRow,
                                      int32 firstNumber, int32 lastNumber,
                                      const std::function<bool(int32)>& gotoRecord);

// Calls draw for each cell in order with the cell's record (number - 1) made current first:
// listing the cells moved through all of their records, so the sheet's last one is current
// afterwards. Without a record source (gotoRecord empty) the record is left alone; the loop
// stops at a record that can no longer be made current.
void ForEachSheetCell(const std::vector<SheetCell>& cells, const std::function<bool(int32)>& gotoRecord,
                      const std::function<void(const SheetCell&)>& draw);

// Draws the document's page into one cell (document units): the frames moved into the cell and
// aligned or reflowed, the context clipped to the cell, draw given the cell in view units, then
// the frames moved back and the clip taken off.
void DrawInSheetCell(CLabelsDoc& doc, plat::Dc& dc, const plat::Rect& cell,
                     const std::function<void(const plat::Rect& view)>& draw);
