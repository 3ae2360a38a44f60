#pragma once
// A stand-in for the document around a text engine: a style sheet, the story-selected and
// justification switches, and a chain of fake text boxes of which one may be active.
#include "text/Sheet.h"
#include "text/TextBoxLink.h"
#include "text/TextEngineHost.h"
#include "text/TextLine.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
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
    // What the layout asks of a box: its line table, where its text begins and ends in the
    // story, its flow option and its bounds on the page.
    TextLineTable table;
    StoryPosition textStart;
    StoryPosition textEnd;
    uint8 flowOption = 0;
    plat::Rect bounds;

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
    TextSettings GetTextSettings() const override { return settings; }
    void GetBoxTextRange(const TextBoxLink* box, StoryPosition* start, StoryPosition* end) const override
    {
        const FakeTextBox* b = static_cast<const FakeTextBox*>(box);
        *start = b ? b->textStart : StoryPosition();
        *end = b ? b->textEnd : StoryPosition();
    }
    TextLineTable* LineTableOf(const TextBoxLink* box) const override
    {
        return box ? &const_cast<FakeTextBox*>(static_cast<const FakeTextBox*>(box))->table : nullptr;
    }
    uint8 FlowOptionOf(const TextBoxLink* box) const override
    {
        return box ? static_cast<const FakeTextBox*>(box)->flowOption : 0;
    }
    plat::Rect BoxBounds(const TextBoxLink* box) const override
    {
        return box ? static_cast<const FakeTextBox*>(box)->bounds : plat::Rect();
    }
    // Page sides are the rectangles of `pages`; their numbers are pageNumbers (index + 1 without).
    int32 PageAtRect(const plat::Rect& r) const override
    {
        for (size_t i = 0; i < pages.size(); ++i) {
            const plat::Rect& p = pages[i];
            if (r.left < p.right && p.left < r.right && r.top < p.bottom && p.top < r.bottom) return int32(i);
        }
        return -1;
    }
    int32 GetPageNumberOfPage(int32 page) const override
    {
        return page < int32(pageNumbers.size()) ? pageNumbers[size_t(page)] : page + 1;
    }
    bool GetLogFont(int16 fontId, plat::LogFont* out) const override
    {
        const auto it = fonts.find(fontId);
        if (it == fonts.end()) return false;
        *out = plat::LogFont();
        std::strncpy(out->faceName, it->second.c_str(), sizeof out->faceName - 1);
        return true;
    }
    uint32 FontTableStamp() const override { return fontStamp; }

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
    TextSettings settings;
    std::vector<plat::Rect> pages;
    std::vector<int32> pageNumbers;
    std::map<int16, std::string> fonts; // font id to face name
    uint32 fontStamp = 0;
    std::vector<std::unique_ptr<FakeTextBox>> boxes;
};

} // namespace pmltest
