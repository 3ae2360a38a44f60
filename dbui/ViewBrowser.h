#pragma once
// CViewBrowser: the left pane of a database window, the record list with three counters under
// it (current record, records in the list, records in the database). It connects the list to the
// document, lays list and counters out when it changes size and turns list clicks into
// ListSelectionChanged of the document. The document reaches the list only through this pane.
#include "dbui/ListBrowser.h"
#include "platform/Rect.h"
#include "platform/framework/FwView.h"

#include <functional>
#include <string>

class CDBDocument;
class CShowRecordStatic;

class CViewBrowser : public FwView {
    Q_OBJECT
public:
    // The list's offsets inside the pane and the pane's natural size.
    static constexpr int kListLeft = 4;
    static constexpr int kListTop = 4;
    static constexpr int kNaturalWidth = 190;
    static constexpr int kNaturalHeight = 420;
    // Counter control ids (their tool tips are strings id + 32128).
    static constexpr int kCurrentCounter = 1372;
    static constexpr int kListCounter = 1373;
    static constexpr int kDatabaseCounter = 1374;

    explicit CViewBrowser(QWidget* parent = nullptr);
    ~CViewBrowser() override;

    void OnInitialUpdate() override;
    // The framework's update of all views never repaints the pane.
    void OnUpdate(FwView*, std::intptr_t) override {}
    QSize sizeHint() const override { return {kNaturalWidth, kNaturalHeight}; }

    void AddItems(int32 n);
    void RemoveAllItems();
    void RemoveItem();
    void SetSelection(int32 item) { list_->SetSelection(item); }
    int32 GetSelection() const { return list_->Selection(); }
    void RedrawItem(int32 item) { list_->RedrawItem(item); }
    void EnsureVisible(int32 item) { list_->EnsureVisible(item); }
    int32 GetPageSize() const { return list_->VisibleRows(); }
    int32 GetItemCount() const { return list_->ItemCount(); }
    void SetCounters(const std::string& current, const std::string& inBrowser, const std::string& inDatabase,
                     bool redrawNow);
    void RedrawList() { list_->RepaintAll(); }

    // The document is going: the pane and its list forget it.
    void DocumentGone();
    // Runs at the end of the initial update (the frame updates its other pane there).
    std::function<void()> afterInitialUpdate;

    CListBrowser* List() const { return list_; }
    CShowRecordStatic* Counter(int controlId) const;
    // Where LayoutControls put counter 0 (1372), 1 (1373) or 2 (1374), before Qt bounds the size.
    plat::Rect CounterRect(int index) const { return counterRects_[index]; }
    int CounterHeight() const { return counterHeight_; }
    void LayoutControls();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CDBDocument* document_ = nullptr;
    CListBrowser* list_ = nullptr;
    CShowRecordStatic* counters_[3] = {}; // 1372, 1373, 1374
    plat::Rect counterRects_[3];
    int counterHeight_ = 0;
    bool laidOut_ = false;
};
