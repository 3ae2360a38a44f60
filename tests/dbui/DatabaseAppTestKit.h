#pragma once
// The started program with the real label and database templates, a temporary folder, a
// scripted file picker and recorded alerts, for the tests of the database window.
#include "app/LabelDocTemplate.h"
#include "database/DbUiServices.h"
#include "app/DatabaseDocTemplate.h"
#include "platform/Alerts.h"
#include "platform/FileDialog.h"
#include "tests/app/AppTestKit.h"
#include "tests/dbui/DbUiTestUtil.h"

namespace dbuitest {

class DatabaseAppTest : public apptest::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RemovePreferencesFile();
        previousPicker_ = plat::SetFilePicker(&picker);
        Services().addDocTemplates = [](CLabelsApp& a) {
            AddLabelDocTemplate(a);
            AddDatabaseDocTemplate(a);
        };
        ASSERT_TRUE(Start({}, false));
    }
    void TearDown() override
    {
        AppTest::TearDown();
        SetDbUiServices(nullptr);
        plat::SetFilePicker(previousPicker_);
        RemovePreferencesFile();
    }

    pmltest::TempDir dir;
    plat::RecordingFilePicker picker;
    plat::ScopedAlertRecorder alerts;

private:
    plat::FilePicker* previousPicker_ = nullptr;
};

} // namespace dbuitest
