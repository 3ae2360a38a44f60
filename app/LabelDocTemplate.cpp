/*
 * Builds the template that ties the label document to its frame and view through three factories,
 * and moves its ownership into the application.
 */
#include "app/LabelDocTemplate.h"

#include "app/ChildFrame.h"
#include "app/LabelsApp.h"
#include "app/LabelsView.h"
#include "document/LabelsDoc.h"
#include "platform/StringTable.h"
#include "platform/framework/FwDocTemplate.h"

#include <memory>

void AddLabelDocTemplate(CLabelsApp& app)
{
    FwDocTemplate::Factories f;
    f.document = [] { return new CLabelsDoc; };
    f.frame = [] { return new CChildFrame; };
    f.view = [] { return new CLabelsView; };
    app.AddDocTemplate(std::make_unique<FwDocTemplate>(129, plat::ResString(129), f));
}
