/*
 * Calls ShowDbMessage four times while scoped recorders capture its alerts and beeps, then checks
 * what they recorded in call order.
 */
#include "database/DbMessages.h"

#include "platform/Alerts.h"

#include <gtest/gtest.h>

TEST(DbMessages, PrefixThenMessageInAnErrorBox)
{
    plat::ScopedAlertRecorder alerts;
    plat::ScopedBeepRecorder beeps;
    ShowDbMessage("[3] ", 8);
    ShowDbMessage(nullptr, 2);
    ShowDbMessage("alone", 0);
    ShowDbMessage(nullptr, 99); // no such string
    // Indexes 0 to 3 are read below, so a wrong count must end the test here.
    ASSERT_EQ(alerts.recorder.shown.size(), 4u);
    const plat::AlertRequest& first = alerts.recorder.shown[0];
    EXPECT_EQ(first.text, "[3] Database is damaged. Please reopen the Database.");
    EXPECT_EQ(first.caption, "Pellmora Labels");
    EXPECT_EQ(first.icon, plat::AlertIcon::Error);
    EXPECT_EQ(first.buttons, plat::AlertButtons::Ok);
    EXPECT_EQ(alerts.recorder.shown[1].text, "This File is not DataBase file.");
    EXPECT_EQ(alerts.recorder.shown[2].text, "alone");
    // Number 99 with a null prefix still raises a box, with empty text, and still beeps.
    EXPECT_EQ(alerts.recorder.shown[3].text, "");
    ASSERT_EQ(beeps.recorder.beeps.size(), 4u);
    EXPECT_EQ(beeps.recorder.beeps[0], plat::BeepKind::Asterisk);
}
