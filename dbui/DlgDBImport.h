#pragma once
// CDlgDBImport, "Import database": which column of the import file fills which database field.
// The left pane shows the columns of one line of the file (the record shown), the right pane the
// database fields; a double click on a column skips it or takes it again, dragging a field moves
// it beside another column. The dialog reads the file through the process-wide delimited-text
// reader, which the caller has opened. A line of more columns than the reader takes shows the
// first ones and says so.
#include "dbui/FieldOrderLists.h"
#include "platform/framework/FwModal.h"

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QSpinBox;

class CDlgDBImport : public FwDialog {
    Q_OBJECT
public:
    static constexpr int IdRecordShown = 1028;
    static constexpr int IdLists = 1030;
    static constexpr int IdImportName = 1033;
    static constexpr int IdDatabaseName = 1034;
    static constexpr int IdDelimiter = 1037;
    // The longest text of a row (without its terminating zero).
    static constexpr int32 kRowTextChars = 31;

    explicit CDlgDBImport(QWidget* parent = nullptr);

    // The two file names, the offered fields' ids (negative: a field the stored order leaves
    // out, whose column starts skipped) and the separator index. Moves the reader to line 1.
    void SetData(const std::string& importName, const std::string& databaseName, const int32* ids, int32 count,
                 int32 delimiter);
    // One entry per field of the full field list (by its position there, from 0): the 1-based
    // column that fills it, 0 none; and the separator index.
    void GetMapping(std::vector<int32>& mapping, int32* delimiter) const;

    // Whether the dialog says that the record shown has more columns than it shows.
    bool SaysColumnsLeftOut() const;
    // Whether it says that a field of the record shown is held only in part.
    bool SaysFieldCut() const;

    // The rows as the list shows them.
    const std::vector<TOrder>& Left() const { return left_; }
    const std::vector<TOrder>& Right() const { return right_; }
    std::vector<TOrder>& LeftRows() { return left_; }
    int32 RowCount() const { return rows_; }
    // Shows another line of the file and/or separator (what changing the two controls does).
    void ShowLine(int32 record, int32 delimiter);

    bool OnInitDialog() override;
    void OnOK() override;

private:
    // Rows for the reader's current line; with rebuild both panes start again from the fields.
    void BuildRows(bool rebuild);
    void ControlsChanged();

    std::vector<TOrder> left_;
    std::vector<TOrder> right_;
    // Left entries whose value was given (at a rebuild or by the user): a later line keeps it.
    std::vector<bool> leftSet_;
    std::vector<int32> ids_;
    int32 rows_ = 0;
    std::string importName_;
    std::string databaseName_;
    int32 shown_ = 1;
    int32 delimiter_ = 0;
    bool started_ = false;
    CTwoPaneListBox* lists_ = nullptr;
    QLabel* importLabel_ = nullptr;
    QLabel* databaseLabel_ = nullptr;
    QLabel* columnsLeftOut_ = nullptr; // shown while the record shown has more columns
    QLabel* fieldCut_ = nullptr;       // shown while a field of the record shown is held in part
    QSpinBox* record_ = nullptr;
    QComboBox* combo_ = nullptr;
};
