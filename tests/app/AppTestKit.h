#pragma once
// A started program for the application tests: the real application object and main frame,
// with small label and database documents in place of the real ones.
#include "controls/AppServices.h"
#include "app/LabelsApp.h"
#include "app/MainFrame.h"
#include "platform/framework/FwDocManager.h"
#include "platform/framework/FwDocTemplate.h"
#include "platform/framework/FwDocument.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwMenu.h"
#include "platform/framework/FwView.h"

#include <QCoreApplication>
#include <QSettings>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace apptest {

inline void Settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline constexpr const char* kLabelDocString =
    "Pellmora Labels\nLabel\nLabel\nLabel (*.lbl)\n.lbl\nPellmoraLabels.Labels\nPellmora Labels Label";
inline constexpr const char* kDatabaseDocString = "Pellmora Labels Database\nDatabase\nDatabase\nDatabase "
                                                  "(*.dbl)\n.dbl\nPellmoraLabels.Database\nPellmora Labels Database";

// A template of plain documents, frames and views with the menu bar of a menu table.
inline void AddTestTemplate(CLabelsApp& app, uint32 id, const char* docString, const char* menu)
{
    FwDocTemplate::Factories f;
    f.document = [] { return new FwDocument; };
    f.frame = [] { return new FwMdiChild; };
    f.view = [] { return new FwView; };
    auto t = std::make_unique<FwDocTemplate>(id, docString, f);
    t->SetMenu(FwMenu::Parse(menu));
    app.AddDocTemplate(std::move(t));
}

// Documents whose menu bars look like the label (129) and database (130) ones where the main
// frame works on them.
inline void AddTestTemplates(CLabelsApp& app)
{
    auto add = [&app](uint32 id, const char* docString, const char* menu) { AddTestTemplate(app, id, docString, menu); };
    add(129, kLabelDocString, R"(
popup "&File"
  item 57602 "&Close"
end
popup "&Edit"
  item 57643 "&Undo"
  item 32844 "Create User Fields..."
end
popup "&Text"
  item 33442 "Font"
  item 33088 "Color"
end
popup "&Objects"
  item 33138 "Fill Color"
end
popup "&Help"
  item 57664 "&About Labels..."
end
)");
    add(130, kDatabaseDocString, R"(
popup "&File"
  item 57602 "&Close"
end
popup "&Record"
  item 32805 "Browse Field"
end
popup "&Help"
  item 57664 "&About Labels..."
end
)");
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Services() = AppServices{};
        NoSplash();
        QSettings(QStringLiteral("Vantorel"), QStringLiteral("Pellmora Labels")).clear();
    }
    void TearDown() override
    {
        if (app) {
            app->CloseAllDocuments(false);
            Settle();
            app->ExitInstance(); // shut down as the program's Run does, also after a failed start
            app.reset();
        }
        Settle();
        Services() = AppServices{};
    }
    // Starts the program with these arguments; the result of start-up.
    bool Start(const QStringList& arguments = {}, bool withTemplates = true)
    {
        app = std::make_unique<CLabelsApp>();
        app->SetArguments(arguments);
        if (withTemplates) Services().addDocTemplates = [](CLabelsApp& a) { AddTestTemplates(a); };
        return app->InitInstance();
    }
    CMainFrame* Frame() const { return app->MainFrame(); }

    // No splash window unless a test asks for one: the application object fills only the
    // splash entries that are still empty.
    static void NoSplash()
    {
        AppServices& s = Services();
        s.enableSplash = [](bool) {};
        s.showSplash = [](CMainFrame&, int) {};
        s.isSplashOpen = [] { return false; };
        s.splashFilter = [](QObject*, QEvent*) { return false; };
    }

    std::unique_ptr<CLabelsApp> app;
};

} // namespace apptest
