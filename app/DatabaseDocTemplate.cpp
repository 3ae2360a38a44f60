/*
 * Registers the database document template with the application, supplying factories that build
 * its document, frame and view.
 */
#include "app/DatabaseDocTemplate.h"

#include "app/ChFrameDB.h"
#include "app/LabelsApp.h"
#include "dbui/DBDocument.h"
#include "dbui/QtDbUiServices.h"
#include "dbui/ViewDataEntry.h"
#include "platform/StringTable.h"
#include "platform/framework/FwDocTemplate.h"

#include <memory>


void AddDatabaseDocTemplate(CLabelsApp& app)
{
    InstallQtDbUiServices();
    FwDocTemplate::Factories f;
    f.document = [] { return new CDBDocument; };
    f.frame = [] { return new CChFrameDB; };
    f.view = [] { return new CViewDataEntry; };
    // 130 is both the template's number and its string resource.
    app.AddDocTemplate(std::make_unique<FwDocTemplate>(130, plat::ResString(130), f));
}
