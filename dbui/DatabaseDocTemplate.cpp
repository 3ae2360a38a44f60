#include "dbui/DatabaseDocTemplate.h"

#include "app/ChFrameDB.h"
#include "app/LabelsApp.h"
#include "dbui/DBDocument.h"
#include "dbui/QtDbUiServices.h"
#include "platform/StringTable.h"
#include "platform/framework/FwDocTemplate.h"
#include "platform/framework/FwMdiChild.h"
#include "platform/framework/FwView.h"

#include <memory>

namespace {

// The data-entry pane until the form fills it: a pane of the form's natural size that reports
// ready at its initial update, so the first display runs once the record list is ready too.
class CDBFormStandIn : public FwView {
public:
    CDBFormStandIn() { setFocusPolicy(Qt::StrongFocus); }
    QSize sizeHint() const override { return {560, 420}; }
    void OnInitialUpdate() override
    {
        if (auto* doc = dynamic_cast<CDBDocument*>(Document())) {
            doc->SetFormViewReady();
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
    f.frame = [] { return new CChFrameDB; };
    f.view = [] { return new CDBFormStandIn; };
    app.AddDocTemplate(std::make_unique<FwDocTemplate>(130, plat::ResString(130), f));
}
