#pragma once
// CDlgDBExport, "Export database": the order of the exported fields (dragged in the list, a
// double click skips a field) and the separator between them.
#include "dbui/FieldOrderLists.h"
#include "platform/framework/FwModal.h"

#include <vector>

class QComboBox;

// The separator combo of the export and import dialogs: the six separators by index.
QComboBox* MakeDelimiterCombo(QWidget* parent, int id);

class CDlgDBExport : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdFieldList = 1038;
    static constexpr int IdDelimiter = 1037;

    explicit CDlgDBExport(QWidget* parent = nullptr);

    // The field ids in export order (negative: skipped) and the separator index (0-5).
    void SetData(const int32* entries, int32 count, int32 delimiter);
    void GetData(int32* entries, int32* delimiter) const;
    const std::vector<int32>& Entries() const { return entries_; }

    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<int32> entries_;
    int32 delimiter_ = 0;
    COnePaneListBox* list_ = nullptr;
    QComboBox* combo_ = nullptr;
};
