#pragma once
// The started program shown at a size that holds a database window, and databases opened in it
// as the user opens them, for the tests of the data-entry form's commands.
#include "app/ChFrameDB.h"
#include "dbui/DBDocument.h"
#include "tests/dbui/DatabaseAppTestKit.h"

#include <QApplication>

#include <string>

namespace dbuitest {

class DatabaseWindowTest : public DatabaseAppTest {
protected:
    void SetUp() override
    {
        DatabaseAppTest::SetUp();
        if (HasFatalFailure()) return;
        Frame()->resize(1400, 1000);
        Frame()->show();
        Activate();
    }
    // The main window active again (a busy window took the activation).
    void Activate()
    {
        Frame()->activateWindow();
        QApplication::setActiveWindow(Frame());
        apptest::Settle();
    }
    // File, New Database with the picker answering the name.
    CDBDocument* NewDatabase(const std::string& name)
    {
        picker.Answer(dir.FileStd(name));
        Frame()->SendCommand(CLabelsApp::IdFileNewDatabase);
        Activate();
        return dynamic_cast<CDBDocument*>(Frame()->ActiveDocument());
    }
    CDBDocument* OpenDatabase(const std::string& name)
    {
        FwDocument* opened = app->OpenDocumentFile(dir.FileStd(name));
        Activate();
        return dynamic_cast<CDBDocument*>(opened);
    }
};

} // namespace dbuitest
