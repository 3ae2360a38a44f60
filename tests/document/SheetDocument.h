#pragma once
// A new label document on a sheet of the given label type: labels width x height (the label
// type's unit) laid out across x down, ready to draw and print.
#include "document/LabelStock.h"
#include "document/LabelsDoc.h"

#include <gtest/gtest.h>

#include <memory>

inline std::unique_ptr<CLabelsDoc> NewSheetDocument(double width, double height, int32 across, int32 down)
{
    auto doc = std::make_unique<CLabelsDoc>();
    if (!doc->OnNewDocument()) {
        ADD_FAILURE() << "a new label document";
        return nullptr;
    }
    TLabel_2 label = doc->LabelType();
    label.width = width;
    label.height = height;
    label.across = across;
    label.down = down;
    doc->ApplyLabelType(label);
    doc->ComputePasteboard(false);
    doc->InitialUpdate();
    return doc;
}
