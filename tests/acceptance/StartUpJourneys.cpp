// What start-up leaves in place: every service the program calls is the program's own.
#include "controls/AppServices.h"
#include "app/MainFrame.h"
#include "tests/acceptance/JourneyKit.h"

#include <QStringList>

namespace journey {
namespace {

TEST_F(Journey, AfterStartUpEveryServiceTheProgramCallsIsItsOwn)
{
    ExpectStartingNewLabelCancelled();
    RunProgram([&] {
        // Only the platform's edges are a test's here; an entry nobody but a test fills in would
        // leave its step undone in the program a user starts.
        std::string empty;
        for (const std::string& name : EmptyServiceEntries(Services())) empty += " " + name;
        EXPECT_TRUE(empty.empty()) << "entries the program does not install:" << empty;
        // There is no help file: Help Topics stays grey.
        EXPECT_TRUE(MenuItems(&Main(), {QStringLiteral("Help")}).contains(QStringLiteral("Help Topics (disabled)")));
    });
}

} // namespace
} // namespace journey
