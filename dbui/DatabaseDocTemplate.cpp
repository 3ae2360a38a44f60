#include "dbui/DatabaseDocTemplate.h"

#include "app/LabelsApp.h"
#include "dbui/DBDocument.h"
#include "dbui/QtDbUiServices.h"
#include "platform/StringTable.h"
#include "platform/framework/FwDocTemplate.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwView.h"

#include <memory>

namespace {

// The database window's client until the record list and the form take its place: it reports
// both views ready at its initial update, so an opened database gets its index.
class CDBWindowView : public FwView {
public:
    void OnInitialUpdate() override
    {
        if (auto* doc = dynamic_cast<CDBDocument*>(Document())) {
            doc->SetFormViewReady();
            doc->SetListViewReady();
            doc->FirstDisplay();
        }
        FwView::OnInitialUpdate();
    }
};

} // namespace

void AddDatabaseDocTemplate(CLabelsApp& app)
{
    InstallQtDbUiServices();
    FwDocTemplate::Factories f;
    f.document = [] { return new CDBDocument; };
    f.frame = [] { return new FwMdiChild; };
    f.view = [] { return new CDBWindowView; };
    app.AddDocTemplate(std::make_unique<FwDocTemplate>(130, plat::ResString(130), f));
}
