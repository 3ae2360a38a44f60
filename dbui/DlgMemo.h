#pragma once
// CDlgMemo: the Notes dialog, a resizable window holding the record's Notes text in a CMemoEdit.
// Its controls are placed by hand and follow its size through a CChildLayoutMng: the text field
// keeps its distances to all four edges, a hidden group box stays centred under it and OK and
// Cancel move with the box. The dialog cannot become smaller than 180 x 180 pixels, and its
// rectangle is remembered for the rest of the run and used the next time it opens.
//
// The text is Windows-1252 with CR LF line ends in a MemoryHandle without a terminating zero
// (as CMemoText gives it; a trailing zero is dropped). OK takes the edit's text and its changed
// mark; an emptied text is null. Cancel always clears the changed flag.
#include "dbui/ChildLayoutMng.h"
#include "platform/framework/FwModal.h"
#include "support/MemoryHandle.h"

#include <QRect>

#include <string>

class CMemoEdit;
class QGroupBox;
class QPushButton;

inline constexpr int32 kCtlMemoDialogEdit = 1652;
inline constexpr int32 kMemoDialogMinSize = 180;

class CDlgMemo : public FwDialog {
    Q_OBJECT
public:
    explicit CDlgMemo(QWidget* parent = nullptr);
    ~CDlgMemo() override;

    // The dialog keeps its own copy of the text (null for none).
    void SetText(MemoryHandle text);
    // A new copy of the text, or null; the caller owns it.
    MemoryHandle GetText() const;
    bool IsChanged() const { return changed_; }

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CMemoEdit* Edit() const { return edit_; }
    QGroupBox* GroupBox() const { return box_; }
    CChildLayoutMng& LayoutManager() { return layout_; }
    // The rectangle remembered across openings (empty before the first).
    static QRect RememberedRect();
    static void ForgetRememberedRect();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    CMemoEdit* edit_ = nullptr;
    QGroupBox* box_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    CChildLayoutMng layout_;
    MemoryHandle text_ = nullptr;
    bool changed_ = false;
    bool started_ = false;
};

// Runs the Notes dialog on a text (Windows-1252, CR LF): true when the user changed it, the new
// text in `text`. The data-entry form's Notes caption uses it.
bool RunNotesDialogOn(QWidget* parent, std::string& text);
