#pragma once
// CTabComboBox: the Tabs dialog's alignment box. Its entries are pictures with texts: the first
// `extra` entries (the three margins) are shown only by the closed box, the `list` entries after
// them (left, centre and right tab) are its list. The current value is a list index, or a
// negative number -extra .. -1 for a margin, which the closed box shows as entry value + extra
// with list item 0 selected underneath. Rows are drawn through a plat::Dc: the background in the
// highlight colour for a selected row (button face while disabled) with a focus rectangle when
// focused, else the window colour; the picture (a monochrome bitmap in the row's text and
// background colours) at left + 2, vertically centred; the text after the widest picture.
//
// The box owns its bitmaps and its font and deletes them with itself. A new box selects nothing.
#include "platform/GdiObjects.h"
#include "platform/Types.h"

#include <QComboBox>

#include <string>
#include <vector>

struct FwDrawItemInfo;

class CTabComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int32 kMinItemHeight = 17;
    static constexpr int32 kPictureLeft = 2;

    explicit CTabComboBox(QWidget* parent = nullptr);
    ~CTabComboBox() override;
    CTabComboBox(const CTabComboBox&) = delete;
    CTabComboBox& operator=(const CTabComboBox&) = delete;

    // Loads list + extra bitmaps from consecutive ids from firstId (never beyond lastId), keeps
    // the texts (one per entry, Windows-1252) and fills the list with nothing selected.
    void SetItems(int32 listCount, int32 extraCount, uint32 firstId, uint32 lastId,
                  const std::vector<std::string>& texts);
    // Shows a margin (-extra .. -1) or selects list item v; the current value is kept, a value
    // below -extra or beyond the list is ignored.
    void SetSelection(int32 value);
    int32 CurrentValue() const { return value_; }
    int32 ItemHeight() const { return itemHeight_; }
    // The entry a row shows: the list row plus extra, or for the closed box showing a margin
    // that margin's entry.
    int32 EntryFor(int32 row, bool closedBox) const;
    void DrawItem(const FwDrawItemInfo& info, bool closedBox) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FreeBitmaps();

    std::vector<plat::HBitmap> bitmaps_;
    plat::HFont font_; // the dialog font the texts are drawn in
    std::vector<std::string> texts_;
    int32 listCount_ = 0;
    int32 extraCount_ = 0;
    int32 value_ = -4;
    int32 itemHeight_ = kMinItemHeight;
    int32 widest_ = 0;
};
