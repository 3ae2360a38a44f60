#pragma once
// A stand-in for the document around a text engine: a style sheet, the story-selected and
// justification switches, and a chain of fake text boxes of which one may be active.
#include "text/Sheet.h"
#include "text/TextBoxLink.h"
#include "text/TextEngineHost.h"

#include <memory>
#include <vector>

namespace pmltest {

class FakeTextBox : public TextBoxLink {
public:
    FakeTextBox(uint16 id, TextArea area) : id_(id), area_(area) {}
    uint16 FrameId() const override { return id_; }
    TextArea GetTextArea() const override { return area_; }
    TextBoxLink* NextBox() const override { return next_; }
    TextBoxLink* PreviousBox() const override { return previous_; }
    int32 LineCount() const override { return lines; }
    bool ShowsRecordData() const override { return showsData; }
    bool InCellMode() const override { return cellMode; }

    int32 lines = 0;
    bool showsData = false;
    bool cellMode = false;

private:
    friend class FakeTextHost;
    uint16 id_;
    TextArea area_;
    FakeTextBox* next_ = nullptr;
    FakeTextBox* previous_ = nullptr;
};

class FakeTextHost : public TextEngineHost {
public:
    const CSheet* StyleSheet() const override { return &sheet; }
    bool IsStorySelected() const override { return storySelected; }
    bool JustifiesAllButLastLine() const override { return justifyAllButLast; }
    TextBoxLink* ActiveTextBox() const override { return active; }

    // Appends a box to the chain (linked after the last one) and returns it.
    FakeTextBox* AddBox(TextArea area)
    {
        boxes.push_back(std::make_unique<FakeTextBox>(uint16(boxes.size() + 1), area));
        FakeTextBox* box = boxes.back().get();
        if (boxes.size() > 1) {
            FakeTextBox* previous = boxes[boxes.size() - 2].get();
            previous->next_ = box;
            box->previous_ = previous;
        }
        return box;
    }

    CSheet sheet;
    bool storySelected = false;
    bool justifyAllButLast = false;
    FakeTextBox* active = nullptr;
    std::vector<std::unique_ptr<FakeTextBox>> boxes;
};

} // namespace pmltest
