// New Label through the real "Select a Label" chooser: on a first start the built-in catalogue
// is created, its recent type is offered, and OK opens a label window of that type.
#include "app/LabelDocTemplate.h"
#include "dialogs/LabelListDialog.h"
#include "document/LabelsDoc.h"
#include "platform/Alerts.h"
#include "platform/Cp1252.h"
#include "platform/ProgramFolder.h"
#include "tests/app/AppTestKit.h"

#include <QFile>
#include <QListWidget>

#include <string>
#include <vector>

namespace {

using apptest::AppTest;
using apptest::Settle;

TEST_F(AppTest, NewLabelRunsTheChooserAndOpensItsChoice)
{
    QFile::remove(plat::ProgramFolder() + "PMLabels.dat");
    plat::ScopedAlertRecorder alerts;
    alerts.recorder.Answer(plat::kAnswerYes); // create the catalogue from the built-in one
    Services().addDocTemplates = [](CLabelsApp& a) { AddLabelDocTemplate(a); };
    ASSERT_TRUE(Start({}, false));
    FwScopedModalScript script;
    std::vector<std::string> recent;
    script.runner.AnswerDialog([&](QDialog& d) {
        auto& chooser = static_cast<CDlgLabelList2&>(d);
        chooser.OnRecentRadio();
        auto* list = FwControl<QListWidget>(&chooser, CDlgLabelList2::IdList);
        for (int i = 0; i < list->count(); ++i) recent.push_back(plat::ToCp1252(list->item(i)->text()));
        if (list->count() > 0) {
            list->setCurrentRow(0);
            list->item(0)->setSelected(true);
        }
        return FwDialog::IdOk;
    });
    EXPECT_TRUE(Frame()->SendCommand(CLabelsApp::IdFileNewLabel));
    Settle();
    EXPECT_EQ(script.runner.shownDialogs, (std::vector<std::string>{"CDlgLabelList2"}));
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_NE(recent[0].find("30"), std::string::npos) << recent[0];
    auto* doc = dynamic_cast<CLabelsDoc*>(Frame()->ActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(app->PendingLabelType.across, 3);
    EXPECT_EQ(app->PendingLabelType.down, 10);
    EXPECT_EQ(app->PendingLabelType.recent, 1);
}

} // namespace
