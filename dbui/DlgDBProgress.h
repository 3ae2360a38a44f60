#pragma once
// The database's progress window (dialog 218, "Database progress"): the database's name, the
// operation, the records in the database and the record counted. It is made hidden and shows
// once the counted record reaches the threshold, so short loops stay silent; it shows with its
// texts in, as wide as they and its caption are, placed on its owner. The record counted changes
// on every fifth record and reaches the screen with the window's next pump. Its Cancel button
// and Esc stop the loop as Esc does anywhere.
#include "dbui/DbLoopWindow.h"

#include <QLabel>
#include <QPushButton>

class CDlgDBProgress : public DbLoopWindow {
public:
    // Control ids of the four texts.
    static constexpr int kDatabaseText = 1401;
    static constexpr int kOperationText = 1402;
    static constexpr int kRecordsText = 1403;
    static constexpr int kCurrentText = 1404;

    CDlgDBProgress(const DbProgressSpec& spec, QWidget* owner);
    ~CDlgDBProgress() override;

    // Shows the window at the threshold, takes every fifth record as the one to show once shown,
    // counts the record and pumps pending input.
    void Step() override;

    // The text of one of the four controls (Windows-1252).
    std::string ControlText(int id) const;
    int32 CurrentRecord() const { return current_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    void OnCloseRequest() override { RequestAbort(); }
    void BeforePump() override;

private:
    // Fills in the texts, then places and shows the window.
    void Appear();
    QLabel* Control(int id) const;

    std::string databaseName_;
    std::string text_;
    int32 recordCount_;
    int32 threshold_;
    int32 current_;
    int32 countdown_ = 0;
    int32 counted_ = 0;      // the record to show
    int32 shownCounted_ = 0; // the record the text shows
    QLabel* database_ = nullptr;
    QLabel* operation_ = nullptr;
    QLabel* records_ = nullptr;
    QLabel* record_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
