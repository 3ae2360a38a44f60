#pragma once
// The quote list of the Preferences dialog: a drop-down list whose entries are pictures cut from
// one bitmap strip (entry i is the strip's rows i x height to (i + 1) x height), drawn through a
// plat::Dc. An entry's background is the highlight when it is selected and the window colour
// otherwise (a 50 % checker of the two when it is greyed); its picture goes at five pixels from
// the left, copied with NOT-source OR on the highlight (dark strokes show light) and with AND
// elsewhere (they show dark). The closed box draws its current entry greyed while disabled.
//
// The box owns its strip and deletes it with itself. Item i's text is the pair it shows, so
// typing a character finds an entry and assistive tools can read it.
#include "platform/GdiObjects.h"
#include "platform/Types.h"

#include <QComboBox>

struct FwDrawItemInfo;

class CQuoteComboBox : public QComboBox {
    Q_OBJECT
public:
    // The strip and the entries of the Preferences dialog.
    static constexpr uint32 kStripBitmap = 510;
    static constexpr int32 kEntryCount = 8;
    static constexpr int32 kEntryWidth = 34;
    static constexpr int32 kEntryHeight = 19;
    static constexpr int32 kPictureLeft = 5;

    explicit CQuoteComboBox(QWidget* parent = nullptr);
    ~CQuoteComboBox() override;
    CQuoteComboBox(const CQuoteComboBox&) = delete;
    CQuoteComboBox& operator=(const CQuoteComboBox&) = delete;

    // Loads the strip (replacing an earlier one) and fills the list with `count` entries of
    // width x height pixels; false when the bitmap is missing.
    bool Init(uint32 bitmap, int32 count, int32 width, int32 height);
    // The size of one entry.
    void MeasureItem(int32& width, int32& height) const;
    // Draws entry info.itemId into info.rect; the background only for an entry off the list.
    void DrawItem(const FwDrawItemInfo& info) const;

    int32 EntryCount() const { return count_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FreeStrip();

    plat::HBitmap strip_;
    int32 count_ = 0;
    int32 width_ = 0;
    int32 height_ = 0;
};
