#pragma once
// CDlgFindOne: one text for each data-entry field, in three modes.
//  1 Find One (modeless): the next or previous record whose fields contain the texts; it acts
//    on the current database at the moment of the click, deletes itself when closed and exists
//    at most once (FindOneDialog).
//  2 Find All (modal): the conditions that make the record list.
//  3 Return Address Info (modal): the texts of the return address.
// The Date is shown in the database's date order and handed back in stored form (yyyymmdd).
#include "database/DatabaseFieldTable.h"
#include "database/DbFileHeader.h"
#include "platform/framework/FwModal.h"

#include <QPointer>

#include <string>

class CTextEdit;
class QLabel;
class QPushButton;

class CDlgFindOne : public FwDialog {
    Q_OBJECT
public:
    static constexpr int32 kModeFindOne = 1;
    static constexpr int32 kModeFindAll = 2;
    static constexpr int32 kModeReturnAddress = 3;
    static constexpr int IdNext = 1092;
    static constexpr int IdPrev = 1093;
    static constexpr int IdActivateRecord = 1095;
    static constexpr int IdFirstUserCaption = 1648;

    explicit CDlgFindOne(QWidget* parent = nullptr);
    ~CDlgFindOne() override;

    void SetMode(int32 mode) { mode_ = mode; }
    int32 Mode() const { return mode_; }
    // The edit of a field (by its control id in the table of the dialog).
    static int EditIdOf(int32 fieldId);

    // The texts by field id (the conditions of a search block, or the return address), the
    // database's field names (for the user fields' captions) and the date order.
    void SetRecordTexts(const char (*texts)[kDbFindTextSize], const char (*names)[kDbNameSize], int32 order);
    void SetRecordTexts(const std::string (&texts)[kDbFieldCount], const char (*names)[kDbNameSize], int32 order);
    // The texts back, the Date in stored form: into 40-byte slots (at most 39 characters, so
    // every slot keeps its terminator), or at most 255 characters each.
    void GetRecordTexts(char (*texts)[kDbFindTextSize]) const;
    void GetRecordTexts(std::string (&texts)[kDbFieldCount]) const;
    // Another date order: the Date shown is converted into it and read back with it.
    void SetDateOrder(int32 order);
    int32 DateOrder() const { return dateOrder_; }
    // The current database's user field names on the four captions.
    void RefreshUserFieldCaptions();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnStep(int32 direction);
    void OnActivateRecord();

private:
    void ReadEdits();
    void ShowTexts();
    void SetCaptions(const char (*names)[kDbNameSize]);
    // The pointer is cleared (and the tool bar told) as a modeless dialog's window goes.
    void Finish();

    int32 mode_ = kModeFindOne;
    int32 dateOrder_ = 0;
    std::string texts_[kDbFieldCount];
    CTextEdit* edits_[kDbFieldCount] = {};
    QLabel* userCaptions_[4] = {};
    QPushButton* ok_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* prev_ = nullptr;
    QPushButton* activate_ = nullptr;
};

// The open Find One dialog, null while there is none.
extern QPointer<CDlgFindOne> FindOneDialog;
