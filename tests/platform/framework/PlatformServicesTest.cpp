// A program that links the framework has the windows' services in place before main.
#include "platform/WindowServices.h"
#include "platform/framework/FwPlatformServices.h"

#include <gtest/gtest.h>

TEST(PlatformServices, AProgramWithTheFrameworkHasTheQtServicesFromTheStart)
{
    const plat::WindowServices& windows = plat::Windows();
    EXPECT_NE(dynamic_cast<plat::QtAlertService*>(windows.alerts), nullptr);
    EXPECT_NE(dynamic_cast<plat::QtBeepService*>(windows.beeps), nullptr);
    EXPECT_NE(dynamic_cast<plat::QtFilePicker*>(windows.files), nullptr);
    EXPECT_TRUE(windows.popupOpen && windows.inputHeld && windows.pumpPendingInput && windows.takeAbortRequest);
}
