// The platform without the windows (this program links no widget code): nothing to show, so a
// box takes its default answer, a file chooser is cancelled and no popup is open.
#include "platform/WindowServices.h"
#include "platform/Alerts.h"
#include "platform/FileDialog.h"
#include "platform/ModalLoop.h"

#include <gtest/gtest.h>

TEST(WindowServices, WithoutTheWindowsABoxTakesItsDefaultAnswerAndAChooserIsCancelled)
{
    ASSERT_EQ(plat::Windows().alerts, nullptr);
    ASSERT_EQ(plat::Windows().files, nullptr);
    plat::AlertService* alerts = plat::SetAlertService(nullptr);
    plat::FilePicker* picker = plat::SetFilePicker(nullptr);
    for (int answer : {plat::kAnswerNo, plat::kAnswerYes}) {
        plat::AlertRequest request;
        request.buttons = plat::AlertButtons::YesNoCancel;
        request.defaultAnswer = answer;
        EXPECT_EQ(plat::Alerts().Show(request), answer);
    }
    plat::Beeps().Beep(plat::BeepKind::Exclamation);
    std::string path = "/somewhere";
    EXPECT_FALSE(plat::FilePickers().Pick(plat::FileDialogRequest{}, path));
    EXPECT_EQ(path, "");
    EXPECT_FALSE(plat::InModalLoop());
    plat::SetFilePicker(picker);
    plat::SetAlertService(alerts);
}
